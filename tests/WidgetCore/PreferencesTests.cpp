/*
 * Checks how Preferences decode from JSON, encode back, compare and repair themselves. Decoding
 * starts from defaults and takes only members whose JSON has the expected type, so one bad member
 * never spoils the others. Encoding writes every member in a fixed order and reads back to an
 * equal object. normalize takes the asset catalog, city list and theme names, rewrites values
 * outside their allowed range, and must change nothing on a second run.
 */
#include <gtest/gtest.h>

#include "WidgetCore/Asset.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrayerTimes.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/Resources.h"

using namespace qv;

namespace {
// Parses, then decodes; fromJson throws DecodeError when the top level is not an object.
Preferences decode(const char* text) { return Preferences::fromJson(json::parse(text)); }
}  // namespace

// Decoding reads macAppearanceVersion as 0 unless it is stored as an integer; strings, fractions
// and null all give 0.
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
    // Each case gives one member of the wrong type or shape and compares only that member with the
    // default. A threshold map with one incomplete or mistyped entry is dropped whole.
    // movementSeconds rejects text, fractions, 60.0 written with a decimal point, and the very
    // large integer.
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

    // Bad members sit beside good ones; only source and alerts may differ from the defaults.
    auto mixed = decode(R"({"language":5,"compact":"x","movementSeconds":"30","source":"tgju","alerts":true})");
    Preferences expected;
    expected.macAppearanceVersion = 0;
    expected.source = "tgju";
    expected.alerts = true;
    EXPECT_EQ(mixed, expected);
}

TEST(Preferences, ListsAndMapsAreReadWhole) {
    EXPECT_TRUE(decode(R"({"assets":[]})").assets.empty());
    // Lists are kept as written, duplicates and unknown ids included; cleaning them up is the job
    // of normalize.
    EXPECT_EQ(decode(R"({"assets":["gold-18k","nope","gold-18k"]})").assets,
              (std::vector<std::string>{"gold-18k", "nope", "gold-18k"}));
    auto p = decode(R"({"thresholds":{"usd-irt":{"above":100000,"below":90000.5},"x":{"above":0,"below":0}}})");
    ASSERT_EQ(p.thresholds.size(), 2u);
    EXPECT_EQ(p.thresholds.at("usd-irt"), (Threshold{100000, 90000.5}));
    EXPECT_EQ(p.thresholds.at("x"), (Threshold{0, 0}));
}

// Arrays, null, a JSON string and a number all throw instead of giving defaults.
TEST(Preferences, OnlyAnObjectDecodes) {
    for (const char* text : {"[]", "null", "\"{}\"", "3"}) EXPECT_THROW(decode(text), DecodeError) << text;
}

TEST(Preferences, EncodesAllMembersInStoredOrderAndRoundTrips) {
    const Preferences d;
    auto encoded = d.toJson();
    // Keys must come out in exactly this order, so the encoded object keeps insertion order.
    const char* order[] = {"font", "macAppearanceVersion", "source", "assets", "theme", "language", "calendar",
                           "compact", "changeSound", "pricePopup", "popupTiming", "popupAnimation",
                           "movementColors", "alerts", "alertSound", "popupPosition", "desktopPosition",
                           "prayerSound", "prayerCity", "movementSeconds", "desktop", "floatingWidgetOnLaunch",
                           "dragEnabled", "topmost", "startup", "autoUpdate", "allSpaces", "menuBarPrice",
                           "background", "foreground", "accent", "glassWidget", "thresholds"};
    ASSERT_EQ(encoded.size(), std::size(order));
    size_t i = 0;
    for (auto it = encoded.begin(); it != encoded.end(); ++it, ++i) EXPECT_EQ(it.key(), order[i]);
    // An unset colour encodes as an empty string, and no thresholds encode as an empty object
    // rather than null.
    EXPECT_EQ(encoded["background"], "");
    EXPECT_TRUE(encoded["thresholds"].is_object() && encoded["thresholds"].empty());
    // Dumping and parsing back must give the defaults exactly; the changed copy below also checks
    // a mixed-case colour, a threshold and macAppearanceVersion 7.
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

// Every member takes part in ==, including map contents, the order of the list and glassWidget.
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
    // A colour is either empty or a hash followed by exactly six hex digits in either case, with
    // no whitespace, no short form and no names.
    for (const char* good : {"", "#000000", "#a1B2c3", "#FFFFFF"}) EXPECT_TRUE(Preferences::validColor(good)) << good;
    for (const char* bad : {"a1B2c3", "#a1B2c", "#a1B2c3d", "#a1B2g3", " #a1B2c3", "#a1B2c3\n", "#fff", "red",
                            "#a1B2c3 ", "##a1B2c"})
        EXPECT_FALSE(Preferences::validColor(bad)) << bad;
}

namespace {

// Builds a catalog entry with the id in its first three fields and fixed unit and kind text.
Asset asset(const char* id) { return Asset{id, id, id, "تومان", "toman", "currency"}; }

// Ten assets in a fixed order; the first four are the defaults that normalize falls back to.
std::vector<Asset> fullCatalog() {
    std::vector<Asset> out;
    for (const char* id : {"usd-irt", "aed-irt", "gold-18k", "coin-emami", "eur-irt", "gbp-irt", "try-irt",
                           "tether", "btc", "silver"})
        out.push_back(asset(id));
    return out;
}

std::vector<PrayerCity> cityList() {
    return {PrayerCity{"112931", "تهران", "Tehran", 35.69, 51.42}, PrayerCity{"418863", "اصفهان", "Isfahan", 32.65, 51.67}};
}

// Theme names normalize may keep; a case can pass a shorter list.
const std::vector<std::string> kThemes = {"system", "pearl", "aurora", "cobalt"};

}  // namespace

// Each case is a damaged settings object; only the listed members may change.
TEST(Preferences, NormalisationRepairsDamagedSettingsAndIsIdempotent) {
    struct Case {
        const char* what;
        const char* settings;
        const char* changed;  // the members normalisation must produce; every other member stays
        // Defaults let most cases give only a name and the two JSON strings.
        std::vector<Asset> catalog = fullCatalog();
        std::vector<PrayerCity> cities = cityList();
        std::vector<std::string> themes = kThemes;
    };
    // Removes usd-irt, the first entry, to show that the default assets are filtered by the
    // catalog.
    std::vector<Asset> withoutUsd = fullCatalog();
    withoutUsd.erase(withoutUsd.begin());
    // The leading number in each name groups the cases by rule. Font and source are lower-cased.
    // Assets are deduplicated, cleared of unknown ids and capped at six; failing that they take
    // the catalog's defaults, and failing those its first entry. Other theme names map to a fixed
    // substitute when the list has it, else to pearl, and topmost is cleared while desktop is on.
    // Thresholds survive only for listed assets; pairs 0/0, 120/100 and 0/9 are kept, while equal,
    // inverted or negative pairs go. In the last case font 1 never decodes, so the font stays at
    // its default.
    const Case cases[] = {
        {"already clean", R"({"theme":"cobalt","assets":["tether"],"prayerCity":"418863"})", "{}"},
        {"1 font", R"({"font":"Yekan"})", R"({"font":"yekan"})"},
        {"1 font kept", R"({"font":"arad"})", "{}"},
        {"2 popup timing", R"({"popupTiming":"short"})", R"({"popupTiming":"normal"})"},
        {"2 popup timing kept", R"({"popupTiming":"extended"})", "{}"},
        {"3 popup position", R"({"popupPosition":"top-left"})", R"({"popupPosition":"top-right"})"},
        {"4 desktop position", R"({"desktopPosition":""})", R"({"desktopPosition":"top-right"})"},
        {"4 desktop position kept", R"({"desktopPosition":"bottom-right"})", "{}"},
        {"5 movement seconds", R"({"movementSeconds":45})", R"({"movementSeconds":30})"},
        {"5 movement seconds kept", R"({"movementSeconds":120})", "{}"},
        {"6 unknown city", R"({"prayerCity":"999"})", R"({"prayerCity":"112931"})"},
        {"6 no city list", R"({"prayerCity":"418863"})", R"({"prayerCity":"112931"})", fullCatalog(), {}},
        {"7 duplicates, unknown and more than six",
         R"({"assets":["gold-18k","usd-irt","gold-18k","nope","eur-irt","gbp-irt","try-irt","tether","btc"]})",
         R"({"assets":["gold-18k","usd-irt","eur-irt","gbp-irt","try-irt","tether"]})"},
        {"7 empty list gives the defaults", R"({"assets":[]})",
         R"({"assets":["usd-irt","aed-irt","gold-18k","coin-emami"]})"},
        {"7 defaults the catalog has", R"({"assets":["nope"]})", R"({"assets":["aed-irt","gold-18k","coin-emami"]})",
         withoutUsd},
        {"7 first catalog entry", R"({"assets":["nope"]})", R"({"assets":["silver"]})",
         {asset("silver"), asset("btc")}},
        {"7 empty catalog empties assets and thresholds",
         R"({"thresholds":{"usd-irt":{"above":10,"below":0}}})", R"({"assets":[],"thresholds":{}})",
         std::vector<Asset>{}},
        {"8 source", R"({"source":"VANTIRO"})", R"({"source":"vantiro"})"},
        {"8 source kept", R"({"source":"talair"})", "{}"},
        {"9 language", R"({"language":"de"})", R"({"language":"fa"})"},
        {"10 calendar", R"({"calendar":"hijri"})", R"({"calendar":"both"})"},
        {"11 sonoma", R"({"theme":"sonoma"})", R"({"theme":"aurora"})"},
        {"11 sonoma without aurora", R"({"theme":"sonoma"})", R"({"theme":"pearl"})", fullCatalog(), cityList(),
         {"system", "pearl", "cobalt"}},
        {"11 ocean", R"({"theme":"ocean"})", R"({"theme":"cobalt"})"},
        {"11 sand", R"({"theme":"sand"})", R"({"theme":"pearl"})"},
        {"11 lavender", R"({"theme":"lavender"})", R"({"theme":"aurora"})"},
        {"12 unknown theme", R"({"theme":"neon"})", R"({"theme":"pearl"})"},
        {"12 system kept", R"({"theme":"system"})", "{}"},
        {"13 topmost on the desktop", R"({"desktop":true,"topmost":true})", R"({"topmost":false})"},
        {"13 topmost off the desktop", R"({"desktop":false,"topmost":true})", "{}"},
        {"14 colours", R"({"background":"#12345","foreground":"red","accent":"#ABCDEF"})",
         R"({"background":"","foreground":""})"},
        {"14 colour with a line break", R"({"accent":"#ABCDEF\n"})", R"({"accent":""})"},
        {"15 thresholds",
         R"({"assets":["usd-irt","gold-18k","tether","eur-irt","btc","silver"],"thresholds":{
              "usd-irt":{"above":0,"below":0},"gold-18k":{"above":100,"below":100},
              "tether":{"above":50,"below":100},"eur-irt":{"above":120,"below":100},
              "btc":{"above":-1,"below":0},"silver":{"above":0,"below":-5},"coin-emami":{"above":5,"below":0}}})",
         R"({"thresholds":{"usd-irt":{"above":0,"below":0},"eur-irt":{"above":120,"below":100}}})"},
        {"15 threshold of a dropped asset",
         R"({"assets":["usd-irt","nope"],"thresholds":{"nope":{"above":5,"below":0},"usd-irt":{"above":0,"below":9}}})",
         R"({"assets":["usd-irt"],"thresholds":{"usd-irt":{"above":0,"below":9}}})"},
        {"everything at once",
         R"({"font":1,"assets":["x"],"theme":"sand","macAppearanceVersion":0,"movementSeconds":0,"source":"",
             "language":"","calendar":"","popupTiming":"","popupPosition":"","desktopPosition":"",
             "prayerCity":"","topmost":true,"background":"#fff","glassWidget":true,"compact":true})",
         R"({"theme":"pearl","movementSeconds":30,"assets":["usd-irt","aed-irt","gold-18k","coin-emami"],"source":"vantiro","language":"fa","calendar":"both",
             "popupTiming":"normal","popupPosition":"top-right","desktopPosition":"top-right",
             "prayerCity":"112931","topmost":false,"background":""})"},
    };
    for (const auto& c : cases) {
        // Damaged settings are decoded first, so any member of the wrong type is already at its
        // default before normalize runs.
        Preferences damaged = Preferences::fromJson(json::parse(c.settings));
        Preferences once = damaged;
        once.normalize(c.catalog, c.cities, c.themes);

        // The expectation is the damaged object's JSON with the listed members overwritten;
        // comparing parsed dumps checks every member through the same encoding.
        json::Json expected = json::parse(json::dump(damaged.toJson()));
        expected.update(json::parse(c.changed));
        EXPECT_EQ(json::parse(json::dump(once.toJson())), expected) << c.what;

        // A second normalize must leave the result unchanged.
        Preferences twice = once;
        twice.normalize(c.catalog, c.cities, c.themes);
        EXPECT_EQ(twice, once) << c.what;
    }
}

TEST(Preferences, DefaultsSurviveNormalisationWithTheShippedResources) {
    Preferences p;
    // Normalising the defaults with the shipped catalog, and the other inputs the one-argument
    // form uses, must change nothing.
    p.normalize(Resources::catalog());
    EXPECT_EQ(p, Preferences());
    Preferences damaged;
    // A substituted theme and an unknown city are still repaired with the shipped resources.
    damaged.theme = "lavender";
    damaged.prayerCity = "nope";
    damaged.normalize(Resources::catalog());
    EXPECT_EQ(damaged.theme, "aurora");
    EXPECT_EQ(damaged.prayerCity, "112931");
}
