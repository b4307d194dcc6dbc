/*
 * Tests MarketState::apply, which validates a Frame of rates against the watched assets in
 * Preferences. apply either throws MarketError and leaves the state unchanged, or stores quotes,
 * extends price trails and returns each moved id with +1 or -1. Items that are unwatched or
 * unusable are silently dropped. Frame::fromJson decoding and retain, which prunes rates and
 * trails, are tested here too. All timestamps are offsets from the fixed instant kNow, and every
 * apply call passes kNow as the current time.
 */
#include <gtest/gtest.h>

#include <limits>

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/Preferences.h"

using namespace qv;

namespace {

const Instant kNow = *iso8601::parse("2025-06-01T12:00:00Z", false);
const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// A quote observed `offset` seconds from kNow.
Rate quote(const std::string& id, std::optional<double> price, double offset,
           std::optional<double> toman = std::nullopt, bool stale = false) {
    // observedAt is kNow plus offset, formatted as ISO-8601 text, so the time checks in apply see
    // an offset in seconds from the current time.
    return Rate(id, price, iso8601::format(kNow + offset, true), stale, std::nullopt, std::nullopt, toman);
}

Preferences watching(std::vector<std::string> assets) {
    Preferences p;
    p.assets = std::move(assets);
    return p;
}

// Every frame built here is an "update" from "vantiro", the only source that apply accepts.
Frame update(std::vector<Rate> items) { return Frame("update", "vantiro", std::move(items), std::nullopt); }

// When the frame is accepted, ADD_FAILURE already fails the test. The returned kind only lets the
// caller's comparison go on.
MarketError::Kind failure(MarketState& state, const Frame& frame, const Preferences& prefs, Instant now = kNow) {
    try {
        state.apply(frame, prefs, now);
    } catch (const MarketError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "frame was accepted";
    return MarketError::Kind::invalidFrame;
}

}  // namespace

// Requires type, source and items with the right JSON types, and ignores unknown keys such as "x".
// macos_version may be absent or null but not a number, and an item price given as text fails the
// whole frame.
TEST(Frame, DecodingIsStrict) {
    auto f = Frame::fromJson(json::parse(
        R"({"type":"update","source":"tgju","items":[{"id":"usd-irt","price":1}],"macos_version":"2.1.0","x":1})"));
    EXPECT_EQ(f.type, "update");
    EXPECT_EQ(f.source, "tgju");
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_EQ(f.macOSVersion, "2.1.0");
    EXPECT_EQ(Frame::fromJson(json::parse(R"({"type":"a","source":"b","items":[],"macos_version":null})")).macOSVersion,
              std::nullopt);

    const char* bad[] = {
        R"({"source":"b","items":[]})",
        R"({"type":"a","items":[]})",
        R"({"type":"a","source":"b"})",
        R"({"type":"a","source":"b","items":null})",
        R"({"type":1,"source":"b","items":[]})",
        R"({"type":"a","source":"b","items":{}})",
        R"({"type":"a","source":"b","items":[],"macos_version":2})",
        R"({"type":"a","source":"b","items":[{"id":"x","price":"1"}]})",
        R"([])",
    };
    for (const char* text : bad) EXPECT_THROW(Frame::fromJson(json::parse(text)), DecodeError) << text;
}

// Every refused frame is applied to a copy of a seeded state and must leave it equal. A failure at
// the third item therefore means the first two were not stored either. Frame errors (type, source,
// more than six items, repeated ids even if unwatched) are checked apart from rate errors on
// watched ids (negative, infinite or NaN values, a time over 60 s ahead).
TEST(MarketState, RefusedFramesLeaveTheStateUntouched) {
    const auto prefs = watching({"usd-irt", "gold-18k"});
    MarketState seeded;
    seeded.apply(update({quote("usd-irt", 100, -120)}), prefs, kNow);

    struct Case {
        const char* what;
        Frame frame;
        MarketError::Kind kind;
    };
    using K = MarketError::Kind;
    std::vector<Rate> seven;
    for (int i = 0; i < 7; ++i) seven.push_back(quote("a" + std::to_string(i), 1, 0));
    // One watched id among the seven makes sure the count rule rejects the frame rather than the
    // dropping of unwatched items.
    seven[3].id = "usd-irt";
    const Case cases[] = {
        {"unknown type", Frame("delta", "vantiro", {quote("usd-irt", 101, 0)}, std::nullopt), K::invalidFrame},
        {"other source", Frame("update", "tgju", {quote("usd-irt", 101, 0)}, std::nullopt), K::invalidFrame},
        {"seven items", update(seven), K::invalidFrame},
        {"repeated unwatched id", update({quote("eur-irt", 1, 0), quote("eur-irt", 2, 0)}), K::invalidFrame},
        {"repeated watched id", update({quote("usd-irt", 101, 0), quote("usd-irt", 102, 0)}), K::invalidFrame},
        {"negative price", update({quote("gold-18k", -1, 0)}), K::invalidRate},
        {"infinite price", update({quote("gold-18k", kInf, 0)}), K::invalidRate},
        {"NaN price", update({quote("gold-18k", kNan, 0)}), K::invalidRate},
        {"infinite change without price",
         update({Rate("gold-18k", std::nullopt, std::nullopt, false, kInf, std::nullopt, std::nullopt)}),
         K::invalidRate},
        {"61 s ahead", update({quote("gold-18k", 5, 61)}), K::invalidRate},
        {"third item fails", update({quote("usd-irt", 110, -10), quote("gold-18k", 5, -10), quote("gold-18k", 6, 0)}),
         K::invalidFrame},
        {"third item bad rate", update({quote("usd-irt", 110, -10), quote("eur-irt", 5, 0), quote("gold-18k", -6, 0)}),
         K::invalidRate},
    };
    for (const auto& c : cases) {
        MarketState state = seeded;
        EXPECT_EQ(failure(state, c.frame, prefs), c.kind) << c.what;
        EXPECT_EQ(state, seeded) << c.what;
    }
}

// Each case must return no movement and leave a fresh state equal to a new one. Six unwatched
// items are allowed, while seven fail above. A zero price, a missing price, a missing time and a
// time without a zone are dropped rather than refused, and so is a negative price on an unwatched
// id.
TEST(MarketState, ItemsWithoutUsableNumbersOrUnwatchedAreDropped) {
    const auto prefs = watching({"usd-irt"});
    struct Case {
        const char* what;
        Frame frame;
        Preferences prefs;
    };
    Rate noTime = quote("usd-irt", 100, 0);
    noTime.observedAt.reset();
    Rate badTime = quote("usd-irt", 100, 0);
    badTime.observedAt = "2025-06-01T12:00:00";  // no zone
    std::vector<Rate> six;
    for (int i = 0; i < 6; ++i) six.push_back(quote("a" + std::to_string(i), 1, 0));
    const Case cases[] = {
        {"empty frame", update({}), prefs},
        {"snapshot of six unwatched", Frame("snapshot", "vantiro", six, std::nullopt), prefs},
        {"empty watch list", update({quote("usd-irt", 100, 0)}), watching({})},
        {"unwatched negative price", update({quote("eur-irt", -5, 0)}), prefs},
        {"zero price", update({quote("usd-irt", 0, 0)}), prefs},
        {"no price", update({quote("usd-irt", std::nullopt, 0)}), prefs},
        {"no time", update({noTime}), prefs},
        {"unreadable time", update({badTime}), prefs},
    };
    for (const auto& c : cases) {
        MarketState state;
        EXPECT_TRUE(state.apply(c.frame, c.prefs, kNow).empty()) << c.what;
        EXPECT_EQ(state, MarketState()) << c.what;
    }
}

// Steps run in order on one state. Movement compares the new price with the stored one. A quote
// 900 or 600 s old is stored but never adds a trail point, while the next test keeps points at
// -300 s. For tether, movement follows the toman price, and a stored tether with no toman price
// cannot move.
TEST(MarketState, MovementsAndTrailsFollowTheStoredQuote) {
    const auto prefs = watching({"usd-irt", "tether"});
    struct Step {
        Rate item;
        std::map<std::string, int> moved;
        size_t trail;      // points of the item's trail afterwards
        bool stored;       // the item replaced the stored quote
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"first, up, down, same",
         {{quote("usd-irt", 100, -90), {}, 1, true},
          {quote("usd-irt", 110, -60), {{"usd-irt", 1}}, 2, true},
          {quote("usd-irt", 105, -30), {{"usd-irt", -1}}, 3, true},
          {quote("usd-irt", 105, 0), {}, 4, true}}},
        {"exactly 60 s ahead is stored", {{quote("usd-irt", 100, 60), {}, 1, true}}},
        {"identical re-send replaces without movement or point",
         {{quote("usd-irt", 100, -30), {}, 1, true}, {quote("usd-irt", 100, -30), {}, 1, true}}},
        {"same time, other price is ignored",
         {{quote("usd-irt", 100, -30), {}, 1, true}, {quote("usd-irt", 101, -30), {}, 1, false}}},
        {"same time, other toman price is ignored",
         {{quote("usd-irt", 100, -30, 5.0), {}, 1, true}, {quote("usd-irt", 100, -30), {}, 1, false}}},
        {"older re-send is ignored",
         {{quote("usd-irt", 100, -30), {}, 1, true}, {quote("usd-irt", 90, -60), {}, 1, false}}},
        {"stale flag: stored, no movement, no point",
         {{quote("usd-irt", 100, -60), {}, 1, true},
          {quote("usd-irt", 120, -30, std::nullopt, true), {}, 1, true}}},
        {"older than the source limit: stored, no movement, no point",
         {{quote("usd-irt", 100, -900), {}, 0, true}, {quote("usd-irt", 120, -600), {}, 0, true}}},
        {"tether moves by its toman price",
         {{quote("tether", 1.0, -60, 90000.0), {}, 1, true},
          {quote("tether", 1.0, -30, 91000.0), {{"tether", 1}}, 2, true}}},
        {"tether without toman price: stored, no movement, no point",
         {{quote("tether", 1.0, -60, 90000.0), {}, 1, true}, {quote("tether", 0.9, -30), {}, 1, true}}},
        {"stored tether without toman price: no movement, but a point",
         {{quote("tether", 1.0, -60), {}, 0, true}, {quote("tether", 1.0, -30, 90000.0), {}, 1, true}}},
    };
    for (const auto& c : cases) {
        MarketState state;
        int n = 0;
        for (const auto& step : c.steps) {
            // Taken before apply so that a step that must not store can check rates are unchanged.
            auto before = state.rates;
            auto moved = state.apply(update({step.item}), prefs, kNow);
            EXPECT_EQ(moved, step.moved) << c.what << " step " << n;
            auto trail = state.trails.find(step.item.id);
            // An id with no trail entry counts as zero points.
            EXPECT_EQ(trail == state.trails.end() ? 0 : trail->second.size(), step.trail) << c.what << " step " << n;
            if (step.stored)
                EXPECT_EQ(state.rates.at(step.item.id), step.item) << c.what << " step " << n;
            else
                EXPECT_EQ(state.rates, before) << c.what << " step " << n;
            ++n;
        }
    }
}

// Quote i has price 100 + i at kNow - 300 + i. Of 95 points only the newest 90 remain, so the
// trail runs from i = 5 (price 105) to i = 94 (price 194, at kNow - 206).
TEST(MarketState, TrailsKeepTheLatestNinetyStrictlyIncreasingPoints) {
    const auto prefs = watching({"usd-irt"});
    MarketState state;
    for (int i = 0; i < 95; ++i) state.apply(update({quote("usd-irt", 100 + i, -300 + i)}), prefs, kNow);
    const auto& trail = state.trails.at("usd-irt");
    ASSERT_EQ(trail.size(), 90u);
    EXPECT_EQ(trail.front().price, 105);
    EXPECT_EQ(trail.back().price, 194);
    for (size_t i = 1; i < trail.size(); ++i) EXPECT_LT(trail[i - 1].at, trail[i].at);
    EXPECT_EQ(trail.back().at, kNow - 300 + 94);
}

// A snapshot that names only gold-18k still keeps the stored usd-irt quote. retain with false
// keeps only the listed ids in both rates and trails. With true it empties the state even though
// both ids are listed.
TEST(MarketState, SnapshotKeepsUnmentionedAssetsAndRetainFilters) {
    const auto prefs = watching({"usd-irt", "gold-18k"});
    MarketState state;
    state.apply(update({quote("usd-irt", 100, -30), quote("gold-18k", 5, -30)}), prefs, kNow);
    state.apply(Frame("snapshot", "vantiro", {quote("gold-18k", 6, 0)}, std::nullopt), prefs, kNow);
    EXPECT_EQ(state.rates.size(), 2u);

    MarketState kept = state;
    kept.retain({"usd-irt"}, false);
    EXPECT_EQ(kept.rates.size(), 1u);
    EXPECT_EQ(kept.trails.size(), 1u);
    EXPECT_TRUE(kept.rates.count("usd-irt") && kept.trails.count("usd-irt"));

    MarketState cleared = state;
    cleared.retain({"usd-irt", "gold-18k"}, true);
    EXPECT_EQ(cleared, MarketState());
}
