/*
 * Checks WidgetFont's process-wide font choice: the family and language settings that pick a slot,
 * registration of font files that tolerates missing paths, and the one-time registration of the
 * shipped faces that font() triggers on first use. SavedChoice puts the family and language back
 * after each test that changes them, so the defaults checked first stay true for later tests.
 */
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
    // Default member initializers capture the current choice when a SavedChoice is built, and the
    // destructor writes it back.
    std::string family = WidgetFont::family();
    Language language = WidgetFont::language();
    ~SavedChoice() {
        WidgetFont::setFamily(family);
        WidgetFont::setLanguage(language);
    }
};

TEST(WidgetFontTest, StartsWithYekanAndPersian) {
    EXPECT_EQ(WidgetFont::family(), "yekan");
    EXPECT_EQ(WidgetFont::language(), Language::persian);
}

TEST(WidgetFontTest, LanguageThenFamilyChoosesTheFace) {
    SavedChoice saved;
    using S = WidgetFont::Slot;
    struct Case {
        const char* family;
        Language language;
        S slot;
    };
    // English always picks latin whatever the family; under Persian, arad picks arad and any other
    // name, known or not, falls back to yekan.
    const Case cases[] = {
        {"yekan", Language::persian, S::yekan}, {"arad", Language::persian, S::arad},  {"arad", Language::english, S::latin},
        {"yekan", Language::english, S::latin}, {"other", Language::persian, S::yekan},
    };
    for (const auto& c : cases) {
        WidgetFont::setFamily(c.family);
        WidgetFont::setLanguage(c.language);
        EXPECT_EQ(WidgetFont::slot(), c.slot) << c.family << " " << c.language.code();
    }
}

TEST(WidgetFontTest, MissingFilesAreToleratedAndReported) {
    const std::filesystem::path missing = "/nonexistent/font.ttf";
    // Paths that do not exist make registerFiles return false for two or six files rather than
    // fail hard.
    EXPECT_FALSE(WidgetFont::registerFiles({missing, missing}));
    EXPECT_FALSE(WidgetFont::registerFiles({missing, missing, missing, missing, missing, missing}));
}

// The application's registration happens once per process: this is the one test that does it.
TEST(WidgetFontTest, RegistersTheSixShippedFilesOnce) {
    SavedChoice saved;
    // Nothing may have built a font before this point, or registration would already be done.
    EXPECT_FALSE(WidgetFont::registrationDone());
    const QFont first = WidgetFont::font(12.5, true);  // the first use registers
    EXPECT_TRUE(WidgetFont::registrationDone());
    EXPECT_TRUE(WidgetFont::registerOnce());
    using S = WidgetFont::Slot;
    const std::pair<S, const char*> families[] = {
        {S::yekan, "Vazirmatn FD"}, {S::arad, "Vazirmatn RD FD"}, {S::latin, "Manrope"}};
    // Each slot must map to the same family for the regular and the bold flag; three slots twice
    // over cover the six files.
    for (auto [slot, family] : families) {
        EXPECT_EQ(WidgetFont::registeredFamily(slot, false), family);
        EXPECT_EQ(WidgetFont::registeredFamily(slot, true), family);
    }
    EXPECT_DOUBLE_EQ(first.pointSizeF(), 12.5);
    EXPECT_EQ(first.weight(), QFont::Bold);
    // QFontInfo reports the family actually resolved, so this checks that the registered face is
    // used, not just requested.
    EXPECT_EQ(QFontInfo(first).family(), "Vazirmatn FD");

    WidgetFont::setLanguage(Language::english);
    EXPECT_EQ(QFontInfo(WidgetFont::font(11, false)).family(), "Manrope");
    WidgetFont::setLanguage(Language::persian);
    WidgetFont::setFamily("arad");
    const QFont arad = WidgetFont::font(14, false);
    EXPECT_EQ(QFontInfo(arad).family(), "Vazirmatn RD FD");
    EXPECT_EQ(arad.weight(), QFont::Normal);
}

}  // namespace
}  // namespace qv
