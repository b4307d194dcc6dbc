/*
 * Checks Rate: strict JSON decoding and ordered encoding, whether a rate counts as stale for a
 * source at a given time, the price shown on a card and the dollar text, plus Threshold crossings,
 * zones and JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/Rate.h"

using namespace qv;

TEST(Rate, DecodingIsStrictPerMember) {
    auto r = Rate::fromJson(json::parse(R"({"id":"usd-irt","price":1000.5,"observed_at":"2025-01-01T00:00:00Z"})"));
    EXPECT_EQ(r.id, "usd-irt");
    EXPECT_EQ(r.price, 1000.5);
    EXPECT_FALSE(r.isStale);
    EXPECT_EQ(r.staleAfterSeconds, std::nullopt);

    // Each text breaks one rule: id missing or not a string, a member of the wrong JSON type, a
    // non-integer limit, or a non-object. stale_after_seconds must be an integer even when the
    // value is whole, so 600.0 fails like 600.5.
    const char* bad[] = {
        R"({"price":1})",
        R"({"id":5})",
        R"({"id":"a","price":"1000"})",
        R"({"id":"a","toman_price":true})",
        R"({"id":"a","change_percent":"2"})",
        R"({"id":"a","observed_at":5})",
        R"({"id":"a","is_stale":0})",
        R"({"id":"a","stale_after_seconds":600.5})",
        R"({"id":"a","stale_after_seconds":600.0})",
        R"([])",
    };
    for (const char* text : bad) EXPECT_THROW(Rate::fromJson(json::parse(text)), DecodeError) << text;

    // null stands for an absent optional member, and a null is_stale decodes as false.
    auto nulls = Rate::fromJson(json::parse(R"({"id":"a","price":null,"is_stale":null,"stale_after_seconds":null})"));
    EXPECT_EQ(nulls, Rate("a", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt));
}

TEST(Rate, EncodingWritesPresentMembersInOrder) {
    // The constructor takes id, price, observed_at, is_stale, change_percent, stale_after_seconds
    // and then toman_price, as the full case below shows.
    Rate only("x", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(json::dump(only.toJson()), R"({"id":"x","is_stale":false})");
    Rate full("tether", 1.0, "2025-01-01T00:00:00Z", true, -0.5, 600, 95000.0);
    // Absent members are left out while is_stale is always written; doubles keep a .0 and the
    // integer limit does not.
    EXPECT_EQ(json::dump(full.toJson()),
              R"({"id":"tether","price":1.0,"toman_price":95000.0,"change_percent":-0.5,"observed_at":"2025-01-01T00:00:00Z","is_stale":true,"stale_after_seconds":600})");
    EXPECT_EQ(Rate::fromJson(json::parse(json::dump(full.toJson()))), full);
}

TEST(Rate, Staleness) {
    const Instant now = *iso8601::parse("2025-06-01T12:00:00Z", false);
    // at gives the ISO text of the instant that many seconds before now; a negative count lies in
    // the future.
    auto at = [&](double secondsAgo) { return iso8601::format(now - secondsAgo, false); };
    struct Case {
        const char* what;
        std::optional<double> price;
        std::optional<std::string> observed;
        bool isStale;
        std::optional<std::int64_t> limit;
        const char* source;
        bool expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Besides a bad price, a missing time, a missing zone and the is_stale flag, a rate is stale
    // when more than 60 s ahead or older than its limit: 420 s for vantiro, bonbast and tgju, 300
    // s for talair, under 400 s for an unknown source, with both named limits inclusive. A
    // positive stale_after_seconds replaces the source limit, and 0 keeps it. The offset case,
    // 15:29:30 at +03:30, is 11:59:30Z and so 30 s old.
    const Case cases[] = {
        {"fresh vantiro", 10.0, at(30), false, std::nullopt, "vantiro", false},
        {"fresh talair", 10.0, at(30), false, std::nullopt, "talair", false},
        {"zero price", 0.0, at(30), false, std::nullopt, "vantiro", true},
        {"negative price", -1.0, at(30), false, std::nullopt, "vantiro", true},
        {"nan price", nan, at(30), false, std::nullopt, "vantiro", true},
        {"no price", std::nullopt, at(30), false, std::nullopt, "vantiro", true},
        {"no time", 10.0, std::nullopt, false, std::nullopt, "vantiro", true},
        {"no zone", 10.0, "2025-06-01T11:59:30", false, std::nullopt, "vantiro", true},
        {"fraction reads", 10.0, "2025-06-01T11:59:30.125Z", false, std::nullopt, "vantiro", false},
        {"offset reads", 10.0, "2025-06-01T15:29:30+03:30", false, std::nullopt, "vantiro", false},
        {"marked stale", 10.0, at(1), true, std::nullopt, "vantiro", true},
        {"60 s ahead", 10.0, at(-60), false, std::nullopt, "vantiro", false},
        {"61 s ahead", 10.0, at(-61), false, std::nullopt, "vantiro", true},
        {"400 s vantiro", 10.0, at(400), false, std::nullopt, "vantiro", false},
        {"400 s bonbast", 10.0, at(400), false, std::nullopt, "bonbast", false},
        {"400 s tgju", 10.0, at(400), false, std::nullopt, "tgju", false},
        {"400 s talair", 10.0, at(400), false, std::nullopt, "talair", true},
        {"400 s unknown source", 10.0, at(400), false, std::nullopt, "other", true},
        {"420 s exactly", 10.0, at(420), false, std::nullopt, "vantiro", false},
        {"421 s", 10.0, at(421), false, std::nullopt, "vantiro", true},
        {"300 s exactly talair", 10.0, at(300), false, std::nullopt, "talair", false},
        {"400 s own limit 600", 10.0, at(400), false, 600, "talair", false},
        {"own limit 0 uses default", 10.0, at(400), false, 0, "talair", true},
        {"own limit exactly", 10.0, at(600), false, 600, "talair", false},
        {"own limit passed", 10.0, at(601), false, 600, "vantiro", true},
    };
    for (const auto& c : cases) {
        Rate r("usd-irt", c.price, c.observed, c.isStale, std::nullopt, c.limit, std::nullopt);
        EXPECT_EQ(r.stale(now, c.source), c.expected) << c.what;
    }
}

TEST(Rate, CardPriceAndDollarText) {
    Rate tether("tether", 1.0, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt);
    // tether shows its toman price, not its price of 1, so nothing shows until toman_price is set,
    // whereas usd-irt shows its price of 90000 though toman_price is 1; a zero price shows
    // nothing.
    EXPECT_EQ(tether.cardPrice(), std::nullopt);
    tether.tomanPrice = 95000;
    EXPECT_EQ(tether.cardPrice(), 95000);
    Rate usd("usd-irt", 90000.0, std::nullopt, false, std::nullopt, std::nullopt, 1.0);
    EXPECT_EQ(usd.cardPrice(), 90000);
    usd.price = 0;
    EXPECT_EQ(usd.cardPrice(), std::nullopt);

    // The price is printed with at most six decimals and no trailing zeros: 1.0012345678 gives
    // 1.001235, and 1.0 gives 1.
    EXPECT_EQ(tether.dollarText(Language::english), "1 USDT = 1 USD");
    tether.price = 1.0012345678;
    EXPECT_EQ(tether.dollarText(Language::english), "1 USDT = 1.001235 USD");
    EXPECT_EQ(tether.dollarText(Language::persian), "هر تتر = ۱.۰۰۱۲۳۵ دلار");
    tether.price.reset();
    EXPECT_EQ(tether.dollarText(Language::english), "1 USDT = — USD");
    EXPECT_EQ(tether.dollarText(Language::persian), "هر تتر = — دلار");
}

TEST(Threshold, CrossingAndZones) {
    // above is 100 and below is 50. A crossing is a move from inside onto or past a bound in its
    // direction: 99 to 100 and 51 to 50 count, but a move starting on the bound, 100 to 101 or 50
    // to 40, or going back inside, 101 to 99, does not. Zones are 1 at or above 100, -1 at or
    // below 50, else 0.
    Threshold t{100, 50};
    struct Move { double from, to; bool crosses; };
    const Move moves[] = {{99, 100, true}, {100, 101, false}, {101, 99, false}, {51, 50, true},
                          {50, 40, false}, {40, 60, false},   {60, 120, true}};
    for (const auto& m : moves) EXPECT_EQ(t.crossed(m.from, m.to), m.crosses) << m.from << "->" << m.to;
    EXPECT_EQ(t.zone(100), 1);
    EXPECT_EQ(t.zone(75), 0);
    EXPECT_EQ(t.zone(50), -1);
    // A default Threshold is expected to report no crossing and zone 0 even for these extremes.
    Threshold off;
    EXPECT_FALSE(off.crossed(0, 1e9));
    EXPECT_FALSE(off.crossed(1e9, 0));
    EXPECT_EQ(off.zone(0), 0);
    EXPECT_EQ(off.zone(-5), 0);

    EXPECT_EQ(Threshold::fromJson(json::parse(R"({"above":1.5,"below":0})")), (Threshold{1.5, 0}));
    // Both keys are required and both must be numbers.
    EXPECT_THROW(Threshold::fromJson(json::parse(R"({"above":1})")), DecodeError);
    EXPECT_THROW(Threshold::fromJson(json::parse(R"({"above":1,"below":"2"})")), DecodeError);
    EXPECT_EQ(json::dump(Threshold{2, 1}.toJson()), R"({"above":2.0,"below":1.0})");
}
