// Applying price frames: the market state, the snapshot mark, thresholds, chimes and the
// live-evidence file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/NativeWidgetPublisher.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "Taldorix/Popups/PricePopupController.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

// Tests how the store applies price frames through a StoreHarness. A refused frame leaves the
// clock, market, snapshot mark, popups and chimes untouched. Accepted frames move the store clock,
// mark the widget snapshot, feed the popups and movement records, post threshold notifications,
// queue rate chimes and start update checks. The LiveEvidenceTest fixture checks the evidence
// file, which is written once per run, only after start and only while a marker file exists.
// watching builds default preferences that watch just the given asset ids.
Preferences watching(std::vector<std::string> assets) {
    Preferences p;
    p.assets = std::move(assets);
    return p;
}

TEST(StoreApply, ARefusedFrameChangesNothing) {
    StoreHarness h;
    auto& store = h.make();
    store.start();
    h.applyPrices({{"usd-irt", 60000}});
    h.advance(2);
    const Instant before = store.now();
    const auto market = store.market();
    // Publishing clears the pending snapshot mark, so pending() afterwards shows whether the
    // refused frame set it again.
    store.widgetPublisher().publish(before + 100, [](const auto&) {}, true);  // clears the mark

    // A frame labelled with another source is refused with MarketError, and the checks below show
    // nothing changed before the throw.
    const Frame foreign = frameOf({quoteAt("usd-irt", 61000, h.clock->now())}, "bonbast");
    EXPECT_THROW(store.apply(foreign, store.preferences()), MarketError);

    EXPECT_EQ(store.now(), before);
    EXPECT_EQ(store.market(), market);
    EXPECT_FALSE(store.widgetPublisher().pending());
    EXPECT_FALSE(store.popups().showing());
    // One second is well past the 0.25 s gathering window, so a rate chime gathered by the refused
    // frame would have rung by now.
    h.advance(1);  // nothing gathered for a chime
    EXPECT_EQ(h.sounds->plays("rate_chime.wav") + h.sounds->plays("rate_batch_chime.wav"), 0);
}

TEST(StoreApply, AFrameWithoutMovesStillMovesTheClockAndMarksTheSnapshot) {
    StoreHarness h;
    auto& store = h.make();
    h.advance(0.5);
    // Even a first frame, with no earlier price to move from, sets the store clock and marks the
    // snapshot, but it shows no popup.
    h.applyPrices({{"usd-irt", 60000}});
    EXPECT_EQ(store.now(), h.clock->now());
    EXPECT_TRUE(store.widgetPublisher().pending());
    EXPECT_FALSE(store.popups().showing());
}

TEST(StoreApply, MovesReachThePopupAndTheMotionRecords) {
    StoreHarness h;
    auto& store = h.make();
    h.applyPrices({{"usd-irt", 60000}, {"gold-18k", 4000000}});
    h.advance(2);
    // usd-irt falls from 60000 to 59000 and gold-18k rises, giving -1 and +1 in movements. The
    // popup lists usd-irt first.
    h.applyPrices({{"usd-irt", 59000}, {"gold-18k", 4100000}});
    EXPECT_EQ(store.movements(), (std::map<std::string, int>{{"gold-18k", 1}, {"usd-irt", -1}}));
    EXPECT_EQ(store.movementStrength("usd-irt"), 1.0);
    ASSERT_EQ(store.popups().state().quotes().size(), 2u);
    EXPECT_EQ(store.popups().state().quotes()[0].id, "usd-irt");
}

TEST(StoreApply, ReducedMotionReachesThePopups) {
    StoreHarness h;
    h.reduceMotion = true;
    auto& store = h.make();
    h.applyPrices({{"usd-irt", 60000}});
    h.advance(2);
    h.applyPrices({{"usd-irt", 59000}});
    ASSERT_TRUE(store.popups().showing());
    EXPECT_FALSE(store.popups().state().animated);
    store.newsPopups().ingest({DesktopNews("5", "Title", "Summary", false, std::nullopt)}, h.clock->now());
    store.newsPopups().tick(h.clock->now(), store.preferences(), false);
    // The ticks come at the ingest time and 5.1 s later. With reduced motion, the test expects the
    // news popup not to be shown.
    store.newsPopups().tick(h.clock->now() + 5.1, store.preferences(), false);
    EXPECT_FALSE(store.newsPopups().shown());
}

TEST(StoreApply, MovementColoursOffMeansNoStrength) {
    StoreHarness h;
    Preferences p;
    // With movement colours off, a rise from 60000 to 61000 records no movement and reports
    // strength 0.
    p.movementColors = false;
    auto& store = h.make(p);
    h.applyPrices({{"usd-irt", 60000}});
    h.advance(2);
    h.applyPrices({{"usd-irt", 61000}});
    EXPECT_EQ(store.movementStrength("usd-irt"), 0.0);
    EXPECT_TRUE(store.movements().empty());
}

// limits holds the upper and lower levels, with 0 where one is unused, as {700, 0} and {0, 600}
// show. bodies lists the expected notification texts in posting order.
struct ThresholdCase {
    const char* name;
    std::string id;
    Threshold limits;
    std::vector<double> prices;  // card values, one frame each, 2 s apart
    Language language;
    std::vector<std::string> bodies;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class ThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdTest, ACrossingNotifiesOnce) {
    const auto& c = GetParam();
    StoreHarness h;
    Preferences p = watching({"usd-irt", "tether"});
    p.alerts = true;
    p.language = c.language;
    p.thresholds[c.id] = c.limits;
    h.make(p);
    for (double price : c.prices) {
        // Each price goes in its own frame, 2 s after the one before.
        h.applyPrices({{c.id, price}});
        h.advance(2);
    }
    std::vector<std::string> bodies;
    for (const auto& post : h.notifications->posts) bodies.push_back(post.body);
    EXPECT_EQ(bodies, c.bodies);
    for (const auto& post : h.notifications->posts) {
        const std::string dollar = c.language.isPersian() ? "دلار آمریکا" : "US Dollar";
        EXPECT_EQ(post.title, c.id == "tether" ? "Tether" : dollar);
        // Every post carries an id 36 characters long.
        EXPECT_EQ(post.id.size(), 36u);
    }
}

// In above, 690 to 710 notifies, 720 stays above and is silent, 690 drops back, and 705 notifies
// again. In below, reaching exactly 600 from 650 counts. In firstQuote, a first price already past
// the limit posts nothing. In tetherByToman, 60000 to 61000 crosses 60500 and the body groups
// digits as 61,000. The Persian body uses Persian digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThresholdTest,
    ::testing::Values(
        ThresholdCase{"above", "usd-irt", {700, 0}, {690, 710, 720, 690, 705}, Language::english,
                      {"Price crossed your threshold: 710", "Price crossed your threshold: 705"}},
        ThresholdCase{"below", "usd-irt", {0, 600}, {650, 600, 590}, Language::english, {"Price crossed your threshold: 600"}},
        ThresholdCase{"firstQuote", "usd-irt", {700, 0}, {710}, Language::english, {}},
        ThresholdCase{"persian", "usd-irt", {700, 0}, {690, 710}, Language::persian,
                      {"قیمت از حد تعیین\u200cشده عبور کرد: ۷۱۰"}},
        ThresholdCase{"tetherByToman", "tether", {60500, 0}, {60000, 61000, 62000}, Language::english,
                      {"Price crossed your threshold: 61,000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreApply, TetherDollarPriceNeverTriggersItsLimits) {
    StoreHarness h;
    Preferences p = watching({"tether"});
    p.alerts = true;
    p.thresholds["tether"] = {1.5, 0};
    auto& store = h.make(p);
    // The dollar value goes from 1 to 2, across the 1.5 limit. The fourth value, 60001 then 60002,
    // stays above it. Any post would therefore come from the dollar value.
    for (double dollars : {1.0, 2.0}) {
        store.apply(frameOf({quoteAt("tether", dollars, h.clock->now(), 60000 + dollars)}), store.preferences());
        h.advance(2);
    }
    EXPECT_TRUE(h.notifications->posts.empty());
}

// changeSound chimes on any move. alertSound alone chimes only when the move crosses the limit:
// 690 to 695 is silent, while 690 to 705 chimes.
struct ChimeRuleCase {
    const char* name;
    bool changeSound;
    bool alertSound;
    double newPrice;  // the threshold is above 700 from 690
    bool chime;
};

void PrintTo(const ChimeRuleCase& c, std::ostream* os) { *os << c.name; }

class ChimeRuleTest : public ::testing::TestWithParam<ChimeRuleCase> {};

TEST_P(ChimeRuleTest, WhichMovesQueueAChime) {
    const auto& c = GetParam();
    StoreHarness h;
    Preferences p = watching({"usd-irt"});
    p.alerts = true;
    p.changeSound = c.changeSound;
    p.alertSound = c.alertSound;
    p.thresholds["usd-irt"] = {700, 0};
    auto& store = h.make(p);
    h.applyPrices({{"usd-irt", 690}});
    h.advance(2);
    h.applyPrices({{"usd-irt", c.newPrice}});
    // Half a second later is past the 0.25 s gathering window, so any queued rate chime has rung.
    store.tick(h.clock->now() + 0.5);
    EXPECT_EQ(h.sounds->plays("rate_chime.wav"), c.chime ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChimeRuleTest,
                         ::testing::Values(ChimeRuleCase{"changeMoves", true, false, 695, true},
                                           ChimeRuleCase{"alertOnlyNoCrossing", false, true, 695, false},
                                           ChimeRuleCase{"alertOnlyCrossing", false, true, 705, true},
                                           ChimeRuleCase{"bothOff", false, false, 705, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames at 0, 30 and 61 s all announce version 999.0.0. The frame at 30 s is within a minute of
// the first check, so only two checks start.
TEST(StoreApply, AnAnnouncedVersionStartsAtMostOneCheckAMinute) {
    StoreHarness h;
    auto& store = h.make();
    auto frame = frameOf({quoteAt("usd-irt", 60000, h.clock->now())});
    frame.macOSVersion = "999.0.0";
    store.apply(frame, store.preferences());
    h.advance(30);
    frame.items = {quoteAt("usd-irt", 60000, h.clock->now())};
    store.apply(frame, store.preferences());
    h.advance(31);
    frame.items = {quoteAt("usd-irt", 60000, h.clock->now())};
    store.apply(frame, store.preferences());
    EXPECT_EQ(std::count(h.events.begin(), h.events.end(), "check automatic"), 2);
}

// evidence() names the per-version file market-ready-<version>.json in the app folder. The
// .verify-live-prices marker is what turns writing on.
class LiveEvidenceTest : public ::testing::Test {
protected:
    std::filesystem::path evidence() const {
        return h.appFolder() / ("market-ready-" + Build::version() + ".json");
    }
    StoreHarness h;
};

TEST_F(LiveEvidenceTest, IsWrittenOncePerRunWhenTheMarkerExists) {
    PrivateFiles::write("", h.appFolder() / ".verify-live-prices");
    auto& store = h.make(watching({"usd-irt", "gold-18k"}));
    h.applyPrices({{"usd-irt", 60000}});
    EXPECT_FALSE(std::filesystem::exists(evidence()));  // not before the store has started

    store.start();
    h.advance(1);
    const Instant at = h.clock->now();
    h.applyPrices({{"usd-irt", 60000}});
    const auto json = json::parse(slurp(evidence()));
    // Only assets priced in this frame are listed: gold-18k is watched but has no price yet.
    EXPECT_EQ(json["priced_assets"], json::Json::array({"usd-irt"}));
    EXPECT_DOUBLE_EQ(json["received_at"].get<double>(), at.unix());
    EXPECT_EQ(json["source"], "vantiro");
    EXPECT_EQ(json["version"], Build::version());
    // The text contains no space, so the JSON is written compact.
    EXPECT_EQ(slurp(evidence()).find(' '), std::string::npos);

    const std::string first = slurp(evidence());
    h.advance(1);
    h.applyPrices({{"usd-irt", 61000}, {"gold-18k", 4000000}});
    // A later frame, even one with more assets priced, leaves the first file as it was.
    EXPECT_EQ(slurp(evidence()), first);
    // Once a run: even a file taken away is not written again.
    std::filesystem::remove(evidence());
    h.advance(1);
    h.applyPrices({{"usd-irt", 62000}});
    EXPECT_FALSE(std::filesystem::exists(evidence()));
}

TEST_F(LiveEvidenceTest, WaitsForAPricedWatchedAsset) {
    PrivateFiles::write("", h.appFolder() / ".verify-live-prices");
    auto& store = h.make(watching({"usd-irt"}));
    store.start();
    // A usd-irt rate with no price does not count, so no file is written yet.
    store.apply(frameOf({Rate("usd-irt", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt)}),
                store.preferences());
    EXPECT_FALSE(std::filesystem::exists(evidence()));
    h.applyPrices({{"usd-irt", 60000}});
    EXPECT_TRUE(std::filesystem::exists(evidence()));
}

TEST_F(LiveEvidenceTest, NeedsTheMarker) {
    auto& store = h.make();
    store.start();
    h.applyPrices({{"usd-irt", 60000}});
    EXPECT_FALSE(std::filesystem::exists(evidence()));
    // Nothing counts as written: a marker put there later gets its file with the next frame.
    PrivateFiles::write("", h.appFolder() / ".verify-live-prices");
    h.advance(1);
    h.applyPrices({{"usd-irt", 60100}});
    EXPECT_TRUE(std::filesystem::exists(evidence()));
}

}  // namespace
}  // namespace qv::testsupport
