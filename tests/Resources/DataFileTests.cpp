/*
 * Checks the shipped data files against what the app reads from them: the prayer city list's
 * shape, value ranges, spelling and required entries, the asset catalogue's keys when that file
 * exists, and that the release public key decodes to a usable Ed25519 key. Each test loads its
 * file afresh through readJson or readFile, so the tests do not depend on one another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <openssl/evp.h>

#include <QByteArray>
#include <QString>

#include "ResourceSupport.h"

using qv::test::readFile;
using qv::test::readJson;
using qv::test::resourcePath;

namespace {

// True only for non-empty text made of the listed letter code points, spaces and U+200C, the
// zero-width non-joiner used inside Persian words; any digit, punctuation mark or other letter
// form makes it false.
bool isPersianLetterText(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool persianLetter = (u >= 0x0621 && u <= 0x063A) || (u >= 0x0641 && u <= 0x0648) ||
                                   u == 0x067E || u == 0x0686 || u == 0x0698 || u == 0x06A9 ||
                                   u == 0x06AF || u == 0x06CC || u == 0x0622;
        if (!persianLetter && u != ' ' && u != 0x200C) return false;
    }
    // The loop accepts an empty string without finding a bad character, so emptiness is rejected
    // here.
    return !text.isEmpty();
}

}  // namespace

TEST(CityList, ParsesWithTheKeysAndTypesTheAppReads) {
    const auto cities = readJson("prayer_cities.json");
    ASSERT_TRUE(cities.is_array());
    ASSERT_GE(cities.size(), 31u) << "at least every province capital";

    std::set<std::string> ids;
    for (const auto& city : cities) {
        ASSERT_TRUE(city.is_object());
        for (const char* key : {"id", "name", "name_en"}) {
            ASSERT_TRUE(city.contains(key) && city[key].is_string()) << city.dump() << " " << key;
        }
        for (const char* key : {"latitude", "longitude"}) {
            ASSERT_TRUE(city.contains(key) && city[key].is_number()) << city.dump() << " " << key;
        }
        const auto id = city["id"].get<std::string>();
        // insert returns false in second for an id that was already seen.
        EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
        EXPECT_FALSE(id.empty());
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << "GeoNames ids are digits: " << id;

        const double lat = city["latitude"].get<double>();
        const double lon = city["longitude"].get<double>();
        // A rough box of 25–40° latitude and 44–64° longitude with strict bounds; swapping
        // Tehran's 35.69, 51.42 would put latitude at 51 and fail.
        EXPECT_TRUE(lat > 25 && lat < 40 && lon > 44 && lon < 64) << "outside Iran: " << city.dump();

        // Plain Persian letters only: no Arabic yeh or kaf, which the search would fold anyway.
        const auto name = QString::fromStdString(city["name"].get<std::string>());
        EXPECT_TRUE(isPersianLetterText(name)) << city.dump();
        // Comparing with the NFC form catches names written with combining sequences where a
        // precomposed letter exists.
        EXPECT_EQ(name, name.normalized(QString::NormalizationForm_C)) << city.dump();
        const auto nameEN = city["name_en"].get<std::string>();
        EXPECT_FALSE(nameEN.empty());
        // The check goes byte by byte, so any multibyte UTF-8 character fails, because all its
        // bytes are 0x80 or above.
        for (unsigned char c : nameEN) EXPECT_LT(c, 0x80) << "English name in ASCII: " << nameEN;
    }
}

TEST(CityList, StartsWithTheDefaultCityTehran) {
    const auto cities = readJson("prayer_cities.json");
    ASSERT_FALSE(cities.empty());
    const auto& first = cities.front();
    // The id is compared as a string, matching the digit-only string ids required above.
    EXPECT_EQ(first["id"], "112931");
    EXPECT_EQ(first["name"], "تهران");
    EXPECT_EQ(first["name_en"], "Tehran");
    EXPECT_NEAR(first["latitude"].get<double>(), 35.69, 0.05);
    EXPECT_NEAR(first["longitude"].get<double>(), 51.42, 0.05);
}

TEST(CityList, HoldsEveryProvinceCapital) {
    const auto cities = readJson("prayer_cities.json");
    std::set<std::string> names;
    for (const auto& city : cities) names.insert(city["name_en"].get<std::string>());
    const char* capitals[] = {
        "Tehran", "Mashhad", "Isfahan", "Karaj", "Shiraz", "Tabriz", "Qom", "Ahvaz",
        "Kermanshah", "Urmia", "Rasht", "Zahedan", "Hamadan", "Kerman", "Yazd", "Ardabil",
        "Bandar Abbas", "Arak", "Zanjan", "Sanandaj", "Qazvin", "Khorramabad", "Gorgan", "Sari",
        "Bojnurd", "Bushehr", "Birjand", "Ilam", "Shahrekord", "Semnan", "Yasuj",
    };
    // The count pins the list to 31 names, the same minimum the first test asserts for the file.
    EXPECT_EQ(std::size(capitals), 31u);
    for (const char* capital : capitals) EXPECT_TRUE(names.count(capital)) << capital;
}

TEST(Catalog, ParsesAsAnArrayOfSixTextMembers) {
    // The catalogue test is skipped rather than failed when the file is absent.
    if (!std::filesystem::exists(resourcePath("catalog.json"))) {
        GTEST_SKIP() << "resources/catalog.json is not in this tree yet";
    }
    const auto catalog = readJson("catalog.json");
    ASSERT_TRUE(catalog.is_array());
    EXPECT_FALSE(catalog.empty());
    std::set<std::string> ids;
    for (const auto& asset : catalog) {
        for (const char* key : {"id", "name", "category", "name_en", "unit", "unit_en"}) {
            ASSERT_TRUE(asset.contains(key) && asset[key].is_string()) << asset.dump() << " " << key;
        }
        EXPECT_TRUE(ids.insert(asset["id"].get<std::string>()).second) << asset.dump();
    }
}

TEST(ReleaseKey, IsTheBase64OfARawEd25519PublicKey) {
    auto text = QByteArray::fromStdString(readFile(resourcePath("release_public_key.txt"))).trimmed();
    // AbortOnBase64DecodingErrors makes any character outside the Base64 alphabet fail the decode
    // instead of being skipped; trimmed has already removed surrounding whitespace such as a final
    // newline.
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(result) << "not standard Base64";
    const QByteArray& decoded = *result;
    // A raw Ed25519 public key is exactly 32 bytes.
    ASSERT_EQ(decoded.size(), 32);
    // OpenSSL returns null when the bytes cannot form a key; EVP_PKEY_free accepts null, so the
    // free is unconditional.
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(decoded.constData()),
                                                static_cast<size_t>(decoded.size()));
    EXPECT_NE(key, nullptr);
    EVP_PKEY_free(key);
}
