#include <QFont>
#include <QFontInfo>
#include <QStringList>

#include <filesystem>

#include <gtest/gtest.h>

#include "Platform/WidgetFont.h"

namespace qv {
namespace {

// Restores the process-wide choice after a test.
struct SavedChoice {
    std::string family = WidgetFont::family(), language = WidgetFont::language();
    ~SavedChoice() {
        WidgetFont::setFamily(family);
        WidgetFont::setLanguage(language);
    }
};

TEST(WidgetFontTest, StartsWithYekanAndPersian) {
    EXPECT_EQ(WidgetFont::family(), "yekan");
    EXPECT_EQ(WidgetFont::language(), "fa");
}

TEST(WidgetFontTest, LanguageThenFamilyChoosesTheFace) {
    SavedChoice saved;
    using S = WidgetFont::Slot;
    struct Case {
        const char* family;
        const char* language;
        S slot;
    };
    const Case cases[] = {
        {"yekan", "fa", S::yekan}, {"arad", "fa", S::arad},  {"arad", "en", S::latin},
        {"yekan", "en", S::latin}, {"other", "fa", S::yekan}, {"arad", "de", S::arad},
    };
    for (const auto& c : cases) {
        WidgetFont::setFamily(c.family);
        WidgetFont::setLanguage(c.language);
        EXPECT_EQ(WidgetFont::slot(), c.slot) << c.family << " " << c.language;
    }
}

// Registration happens once per process, so this is the one test that registers.
TEST(WidgetFontTest, RegistersOnceAndReportsMissingFiles) {
    SavedChoice saved;
    const std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const bool haveFonts = std::filesystem::exists(regular) && std::filesystem::exists(bold);
    const std::filesystem::path missing = "/nonexistent/font.ttf";
    std::vector<std::filesystem::path> files{missing, missing, missing, missing, missing, missing};
    if (haveFonts) files[4] = regular, files[5] = bold;  // the Latin slot

    EXPECT_FALSE(WidgetFont::registrationDone());
    EXPECT_FALSE(WidgetFont::registerOnce(files));  // missing files are tolerated, and reported
    EXPECT_TRUE(WidgetFont::registrationDone());
    EXPECT_EQ(WidgetFont::registeredFamily(WidgetFont::Slot::yekan, false), "");

    // A later call registers nothing and gives the first answer.
    EXPECT_FALSE(WidgetFont::registerOnce({regular, bold, regular, bold, regular, bold}));
    EXPECT_EQ(WidgetFont::registeredFamily(WidgetFont::Slot::yekan, false), "");

    WidgetFont::setLanguage("en");
    const QFont font = WidgetFont::font(12.5, true);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.5);
    EXPECT_EQ(font.weight(), QFont::Bold);
    if (haveFonts) {
        EXPECT_EQ(WidgetFont::registeredFamily(WidgetFont::Slot::latin, true), "DejaVu Sans");
        EXPECT_EQ(font.families().value(0), "DejaVu Sans");
        EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans");
    }
}

}  // namespace
}  // namespace qv
