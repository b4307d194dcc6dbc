/*
 * Checks that the FontFaces table matches resources/fonts.json entry for entry. It also checks how
 * language and then family choose a slot. Last, it checks that NativeFont registers the bundled
 * files so that each face resolves in Qt to the family and style the table lists. Fonts are
 * compared through QRawFont, which reports the font Qt actually matched rather than the one
 * requested.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QFontInfo>
#include <QRawFont>
#include <nlohmann/json.hpp>

#include "NativeWidgetsUI/Kit/FontFaces.h"
#include "NativeWidgetsUI/Kit/NativeFont.h"
#include "WidgetCore/Preferences.h"

using namespace qv;
using FontFaces::Slot;

namespace {

std::string str(std::string_view v) { return std::string(v); }

}  // namespace

// The face table says what resources/fonts.json says each file carries.
TEST(FontFaces, TableAgreesWithTheFontRecord) {
    // nlohmann::json::parse throws if the file is missing or malformed, which fails the test.
    std::ifstream in(std::string(QUILLAVEN_RESOURCES) + "/fonts.json");
    const auto record = nlohmann::json::parse(in);
    // Counts must match; record.at throws for a face file with no entry, so every face in the
    // table must appear in the record.
    ASSERT_EQ(record.size(), FontFaces::faces().size());
    for (const auto& face : FontFaces::faces()) {
        SCOPED_TRACE(str(face.file));
        const auto& entry = record.at(str(face.file));
        EXPECT_EQ(entry.at("face"), str(face.name));
        EXPECT_EQ(entry.at("family"), str(face.family));
        EXPECT_EQ(entry.at("weight"), face.weight);
        EXPECT_EQ(entry.at("style"), face.bold ? "Bold" : "Regular");
        // Any slot other than yekan or arad is expected to be written as latin in the record.
        const char* slot = face.slot == Slot::yekan ? "yekan" : face.slot == Slot::arad ? "arad" : "latin";
        EXPECT_EQ(entry.at("slot"), slot);
    }
}

TEST(FontFaces, LanguageThenFamilyChoosesTheFace) {
    struct Case {
        const char* language;
        const char* family;
        const char* regular;
        const char* bold;
    };
    // English ignores the family and always gets the latin pair; an unknown Persian family gets
    // the same pair as yekan.
    const Case cases[] = {
        {"fa", "yekan", "IRANYekanWebFn", "IRANYekanWebFn-Bold"},
        {"fa", "arad", "Arad-Regular", "Arad-Bold"},
        {"en", "arad", "Manrope-Regular", "Manrope-Bold"},
        {"en", "yekan", "Manrope-Regular", "Manrope-Bold"},
        {"fa", "nastaliq", "IRANYekanWebFn", "IRANYekanWebFn-Bold"},
    };
    for (const auto& c : cases) {
        const Slot slot = FontFaces::slot(Language::fromCode(c.language), c.family);
        EXPECT_EQ(FontFaces::face(slot, false).name, c.regular) << c.language << "/" << c.family;
        EXPECT_EQ(FontFaces::face(slot, true).name, c.bold) << c.language << "/" << c.family;
    }
}

// Registration must succeed before any face can resolve, hence ASSERT.
TEST(NativeFont, RegistersTheSixFilesAndResolvesEachFace) {
    ASSERT_TRUE(NativeFont::registration());
    EXPECT_EQ(NativeFont::priceFace(), "Manrope");
    for (const auto& face : FontFaces::faces()) {
        SCOPED_TRACE(str(face.name));
        // 13.25 is used to prove that fractional point sizes are kept, not rounded to whole
        // points.
        const QFont font = NativeFont::font(face.slot, 13.25, face.bold);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 13.25) << "fractional sizes survive";
        // fromFont reports the font Qt actually matched, so the family and style checks compare
        // what would be drawn.
        const QRawFont chosen = QRawFont::fromFont(font);
        EXPECT_EQ(chosen.familyName().toStdString(), str(face.family));
        EXPECT_EQ(chosen.styleName(), face.bold ? "Bold" : "Regular");
    }
    // The Preferences overload picks the slot from the language and font fields, the same way as
    // the language-then-family test.
    Preferences p;
    p.language = Language::english;
    EXPECT_EQ(NativeFont::font(p, 10, true).families().first(), "Manrope");
    p.language = Language::persian;
    p.font = "arad";
    EXPECT_EQ(NativeFont::font(p, 10, false).families().first(), "Vazirmatn RD FD");
    EXPECT_EQ(QRawFont::fromFont(NativeFont::priceFont(20)).styleName(), "Bold");
}
