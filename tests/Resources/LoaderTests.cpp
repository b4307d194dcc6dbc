// The shipped files read through the programs' own loaders, not only as JSON.
#include <gtest/gtest.h>

#include <filesystem>

#include "ResourceSupport.h"
#include "WidgetCore/AssetArtwork.h"
#include "WidgetCore/DesignFiles.h"
#include "WidgetCore/MacDesign.h"
#include "WidgetCore/PrayerTimes.h"
#include "WidgetCore/Resources.h"
#include "WidgetCore/Theme.h"

using qv::test::readJson;
using qv::test::resourcePath;

// The failure message is streamed only when the expectation fails, so problem is dereferenced only
// when it holds a value.
TEST(Loaders, DesignFilesLoadWithoutProblem) {
    const auto problem = qv::DesignFiles::problem();
    EXPECT_FALSE(problem.has_value()) << *problem;
    EXPECT_EQ(qv::MacDesign::systemLight().id, "system");
    const auto names = qv::Theme::names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "system");
    // The names are the system entry plus one per theme in windows-parity.json, so three file
    // themes give four names.
    EXPECT_EQ(names.size(), 1 + readJson("windows-parity.json")["themes"].size());
}

TEST(Loaders, CityListLoadsWholeWithTehranAsDefault) {
    // The loader's count must equal the raw JSON array's length, so no city is dropped, and the
    // default city must come first.
    const auto cities = qv::PrayerTimes::load(resourcePath("prayer_cities.json"));
    EXPECT_EQ(cities.size(), readJson("prayer_cities.json").size());
    ASSERT_FALSE(cities.empty());
    EXPECT_EQ(cities.front().id, qv::PrayerTimes::defaultCityId);
}

TEST(Loaders, EveryCatalogAssetWithAnArtworkNameHasItsPicture) {
    // Skips rather than fails while catalog.json is absent.
    if (!std::filesystem::exists(resourcePath("catalog.json"))) {
        GTEST_SKIP() << "resources/catalog.json is not in this tree yet";
    }
    const auto catalog = qv::Resources::readCatalog(resourcePath("catalog.json"));
    ASSERT_FALSE(catalog.empty());
    for (const auto& asset : catalog) {
        // Only assets that artworkName maps to a name need a PNG under artwork/.
        if (const auto name = qv::AssetArtwork::artworkName(asset.id)) {
            EXPECT_TRUE(std::filesystem::exists(resourcePath("artwork/" + *name + ".png"))) << asset.id << " " << *name;
        }
    }
}
