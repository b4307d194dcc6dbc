/*
 * Checks the bundled fonts against the fonts.json record. The record must name exactly six files,
 * each with its descriptive keys and an existing licence file. Each file must load with the
 * recorded family and style and cover Latin or Persian text according to its slot. Qt's
 * family-and-weight matching must pick the recorded style. Persian-slot faces must also draw ASCII
 * digits with the Persian digit shapes, which drawsPersianDigits checks by comparing glyph
 * outlines.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include "ResourceSupport.h"

using qv::test::ensureGuiApplication;
using qv::test::readJson;
using qv::test::resourcePath;

namespace {

// nlohmann::json throws if the value is not a string.
QString qs(const nlohmann::json& value) { return QString::fromStdString(value.get<std::string>()); }

// True when the ASCII digits are drawn with the outlines of the Persian digits.
bool drawsPersianDigits(const QRawFont& font) {
    const auto ascii = font.glyphIndexesForString(QStringLiteral("0123456789"));
    const auto persian = font.glyphIndexesForString(QStringLiteral("۰۱۲۳۴۵۶۷۸۹"));
    // Any count other than ten, one index per digit, is treated as no match.
    if (ascii.size() != 10 || persian.size() != 10) return false;
    for (int i = 0; i < 10; ++i) {
        // Glyph index 0 is the missing-glyph box; without this check, two missing glyphs would
        // have equal outlines and pass.
        if (persian[i] == 0) return false;
        if (font.pathForGlyph(ascii[i]) != font.pathForGlyph(persian[i])) return false;
    }
    return true;
}

}  // namespace

// The face record names the six files the programs register, with the face each one carries.
TEST(Fonts, RecordListsTheSixFilesOfTheThreeSlots) {
    const auto record = readJson("fonts.json");
    const std::set<std::string> files{"iranyekanwebregularfanum.ttf", "iranyekanwebboldfanum.ttf", "arad_regular.ttf",
                                      "arad_bold.ttf", "manrope_regular.ttf", "manrope_bold.ttf"};
    std::set<std::string> listed;
    for (const auto& [file, face] : record.items()) {
        listed.insert(file);
        for (const char* key : {"face", "slot", "family", "style", "postscript", "source", "licence"}) {
            EXPECT_TRUE(face.contains(key) && face[key].is_string()) << file << " " << key;
        }
        EXPECT_TRUE(std::filesystem::exists(resourcePath(face["licence"].get<std::string>()))) << file;
    }
    EXPECT_EQ(listed, files);
}

TEST(Fonts, EachFileLoadsWithTheRecordedFaceAndItsScripts) {
    ensureGuiApplication();
    const QString latin = QStringLiteral("Quillaven USD EUR 0123456789.,:");
    const QString persian = QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیآ‌۰۱۲۳۴۵۶۷۸۹٬٫");
    const auto record = readJson("fonts.json");
    for (const auto& [file, face] : record.items()) {
        SCOPED_TRACE(file);
        // Any slot other than latin counts as Persian, so both Persian faces get the same
        // expectations.
        const bool persianSlot = face["slot"] != "latin";
        const QString path = QString::fromStdString(resourcePath(file).string());

        // addApplicationFont returns -1 when the file cannot be loaded.
        const int id = QFontDatabase::addApplicationFont(path);
        ASSERT_GE(id, 0);
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(qs(face["family"])));

        // QRawFont reads the file directly at 16 pixels without family matching, so these checks
        // test the file itself.
        QRawFont raw(path, 16);
        ASSERT_TRUE(raw.isValid());
        EXPECT_EQ(raw.familyName(), qs(face["family"]));
        EXPECT_EQ(raw.styleName(), qs(face["style"]));
        for (QChar ch : latin) EXPECT_TRUE(raw.supportsCharacter(ch)) << int(ch.unicode());
        // The Persian faces carry every Persian letter and digit; the Latin face none of them.
        for (QChar ch : persian) {
            // U+200C is left out of the coverage check for both kinds of face.
            if (ch == QChar(0x200C)) continue;
            EXPECT_EQ(raw.supportsCharacter(ch), persianSlot) << int(ch.unicode());
        }
        EXPECT_EQ(drawsPersianDigits(raw), persianSlot);
    }
}

// Qt picks fonts by family and weight: each family must give the recorded file for both weights.
TEST(Fonts, FamilyAndWeightSelectTheRecordedStyle) {
    ensureGuiApplication();
    const auto record = readJson("fonts.json");
    for (const auto& [file, face] : record.items()) {
        // All six files are registered before any lookup, so each family has both of its weights
        // available when matching.
        QFontDatabase::addApplicationFont(QString::fromStdString(resourcePath(file).string()));
    }
    for (const auto& [file, face] : record.items()) {
        SCOPED_TRACE(file);
        // Each record must also carry an integer weight, though the first test does not require
        // that key.
        QFont font(qs(face["family"]), 12, face["weight"].get<int>());
        const QRawFont chosen = QRawFont::fromFont(font);
        EXPECT_EQ(chosen.familyName(), qs(face["family"]));
        EXPECT_EQ(chosen.styleName(), qs(face["style"]));
    }
}
