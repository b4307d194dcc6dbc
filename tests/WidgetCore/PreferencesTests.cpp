#include <gtest/gtest.h>

#include "WidgetCore/Json.h"
#include "WidgetCore/Preferences.h"

using namespace qv;

namespace {
Preferences decode(const char* text) { return Preferences::fromJson(json::parse(text)); }
}  // namespace

TEST(Preferences, EmptyObjectGivesDefaultsBeforeTheAppearanceMark) {
    Preferences expected;
    expected.macAppearanceVersion = 0;
    EXPECT_EQ(decode("{}"), expected);
    EXPECT_EQ(decode(R"({"macAppearanceVersion":null})"), expected);
    EXPECT_EQ(decode(R"({"macAppearanceVersion":"1"})"), expected);
    EXPECT_EQ(decode(R"({"macAppearanceVersion":1.5})"), expected);
    EXPECT_EQ(decode(R"({"macAppearanceVersion":1})").macAppearanceVersion, 1);
}

TEST(Preferences, UnreadableMembersKeepTheirDefaults) {
    struct Case {
        const char* json;
        bool (*same)(const Preferences&, const Preferences&);
    };
    const Preferences d;
    const Case cases[] = {
        {R"({"language":5})", [](auto& a, auto& b) { return a.language == b.language; }},
        {R"({"compact":"true"})", [](auto& a, auto& b) { return a.compact == b.compact; }},
        {R"({"compact":1})", [](auto& a, auto& b) { return a.compact == b.compact; }},
        {R"({"movementSeconds":"60"})", [](auto& a, auto& b) { return a.movementSeconds == b.movementSeconds; }},
        {R"({"movementSeconds":60.5})", [](auto& a, auto& b) { return a.movementSeconds == b.movementSeconds; }},
        {R"({"movementSeconds":60.0})", [](auto& a, auto& b) { return a.movementSeconds == b.movementSeconds; }},
        {R"({"movementSeconds":18446744073709551615})",
         [](auto& a, auto& b) { return a.movementSeconds == b.movementSeconds; }},
        {R"({"assets":["usd-irt",5]})", [](auto& a, auto& b) { return a.assets == b.assets; }},
        {R"({"assets":"usd-irt"})", [](auto& a, auto& b) { return a.assets == b.assets; }},
        {R"({"assets":null})", [](auto& a, auto& b) { return a.assets == b.assets; }},
        {R"({"thresholds":{"usd-irt":{"above":1,"below":2},"gold-18k":{"above":1}}})",
         [](auto& a, auto& b) { return a.thresholds == b.thresholds; }},
        {R"({"thresholds":{"usd-irt":{"above":"1","below":2}}})",
         [](auto& a, auto& b) { return a.thresholds == b.thresholds; }},
        {R"({"thresholds":[]})", [](auto& a, auto& b) { return a.thresholds == b.thresholds; }},
        {R"({"background":null,"theme":true})",
         [](auto& a, auto& b) { return a.background == b.background && a.theme == b.theme; }},
    };
    for (const auto& c : cases) {
        Preferences p = decode(c.json);
        EXPECT_TRUE(c.same(p, d)) << c.json;
        EXPECT_EQ(p.macAppearanceVersion, 0) << c.json;
    }

    auto mixed = decode(R"({"language":5,"compact":"x","movementSeconds":"30","source":"tgju","alerts":true})");
    Preferences expected;
    expected.macAppearanceVersion = 0;
    expected.source = "tgju";
    expected.alerts = true;
    EXPECT_EQ(mixed, expected);
}

TEST(Preferences, ListsAndMapsAreReadWhole) {
    EXPECT_TRUE(decode(R"({"assets":[]})").assets.empty());
    EXPECT_EQ(decode(R"({"assets":["gold-18k","nope","gold-18k"]})").assets,
              (std::vector<std::string>{"gold-18k", "nope", "gold-18k"}));
    auto p = decode(R"({"thresholds":{"usd-irt":{"above":100000,"below":90000.5},"x":{"above":0,"below":0}}})");
    ASSERT_EQ(p.thresholds.size(), 2u);
    EXPECT_EQ(p.thresholds.at("usd-irt"), (Threshold{100000, 90000.5}));
    EXPECT_EQ(p.thresholds.at("x"), (Threshold{0, 0}));
}

TEST(Preferences, OnlyAnObjectDecodes) {
    for (const char* text : {"[]", "null", "\"{}\"", "3"}) EXPECT_THROW(decode(text), DecodeError) << text;
}

TEST(Preferences, EncodesAllMembersInStoredOrderAndRoundTrips) {
    const Preferences d;
    auto encoded = d.toJson();
    const char* order[] = {"font", "macAppearanceVersion", "source", "assets", "theme", "language", "calendar",
                           "compact", "changeSound", "pricePopup", "popupTiming", "popupAnimation",
                           "movementColors", "alerts", "alertSound", "popupPosition", "desktopPosition",
                           "prayerSound", "prayerCity", "movementSeconds", "desktop", "floatingWidgetOnLaunch",
                           "dragEnabled", "topmost", "startup", "autoUpdate", "allSpaces", "menuBarPrice",
                           "background", "foreground", "accent", "glassWidget", "thresholds"};
    ASSERT_EQ(encoded.size(), std::size(order));
    size_t i = 0;
    for (auto it = encoded.begin(); it != encoded.end(); ++it, ++i) EXPECT_EQ(it.key(), order[i]);
    EXPECT_EQ(encoded["background"], "");
    EXPECT_TRUE(encoded["thresholds"].is_object() && encoded["thresholds"].empty());
    EXPECT_EQ(Preferences::fromJson(json::parse(json::dump(encoded))), d);

    Preferences changed;
    changed.assets = {"tether"};
    changed.movementSeconds = 120;
    changed.accent = "#A0b1C2";
    changed.thresholds["tether"] = Threshold{95000, 80000};
    changed.topmost = true;
    changed.macAppearanceVersion = 7;
    EXPECT_EQ(Preferences::fromJson(json::parse(json::dump(changed.toJson()))), changed);
    EXPECT_NE(changed, d);
}

TEST(Preferences, EqualityComparesEveryField) {
    Preferences a, b;
    b.thresholds["usd-irt"] = Threshold{1, 0};
    EXPECT_NE(a, b);
    a.thresholds["usd-irt"] = Threshold{1, 0};
    EXPECT_EQ(a, b);
    b.assets = {"aed-irt", "usd-irt", "gold-18k", "coin-emami"};
    EXPECT_NE(a, b);  // order counts
    Preferences c;
    c.glassWidget = true;
    EXPECT_NE(c, Preferences());
}

TEST(Preferences, ValidColor) {
    for (const char* good : {"", "#000000", "#a1B2c3", "#FFFFFF"}) EXPECT_TRUE(Preferences::validColor(good)) << good;
    for (const char* bad : {"a1B2c3", "#a1B2c", "#a1B2c3d", "#a1B2g3", " #a1B2c3", "#a1B2c3\n", "#fff", "red",
                            "#a1B2c3 ", "##a1B2c"})
        EXPECT_FALSE(Preferences::validColor(bad)) << bad;
}
