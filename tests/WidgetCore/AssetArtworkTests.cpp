#include <gtest/gtest.h>

#include "WidgetCore/AssetArtwork.h"

using namespace qv;

TEST(AssetArtwork, NamesPicturesByTheFirstMatchingRule) {
    struct Case { const char* id; const char* name; const char* flag; };  // nullptr: nothing
    const Case cases[] = {
        {"usd-irt", "flag-us", "us"},
        {"aed-irt", "flag-ae", "ae"},
        {"tmt-irt", "flag-tm", "tm"},
        {"eur", "flag-eu", "eu"},
        {"us-irtd", "flag-us", "us"},  // "-irt" is removed wherever it stands
        {"irt", "flag-ir", nullptr},
        {"irr", "flag-ir", nullptr},
        {"bitcoin", "asset-bitcoin", nullptr},
        {"tether", "asset-tether", nullptr},
        {"cardano", "asset-cardano", nullptr},
        {"gold-18k", "asset-gold", nullptr},
        {"gold-ounce", "asset-gold", nullptr},
        {"silver-ounce", "asset-silver", nullptr},
        {"coin-emami", "asset-coin", nullptr},
        {"brent", "asset-oil", nullptr},
        {"polkadot", nullptr, nullptr},
        {"xyz-irt", nullptr, nullptr},
        {"USD-irt", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto name = AssetArtwork::artworkName(c.id);
        auto flag = AssetArtwork::flagName(c.id);
        EXPECT_EQ(name.value_or("<none>"), c.name ? c.name : "<none>") << c.id;
        EXPECT_EQ(flag.value_or("<none>"), c.flag ? c.flag : "<none>") << c.id;
    }
}
