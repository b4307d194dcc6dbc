/*
 * Tests drive CardPulses, which queues cards whose assets moved, starts their pulses one after
 * another, and gives a swelling scale while each pulse runs. record puts moved, watched assets
 * into pending and sets ready. advance later moves pending entries into starts, staggered, and
 * drops finished pulses. retain prunes everything to a kept set, or stops everything when the
 * source changes.
 */
#include <gtest/gtest.h>

#include "WidgetCore/CardPulses.h"

using namespace qv;

namespace {
// A fixed instant keeps the timing arithmetic exact from run to run.
const Instant t0 = Instant::fromUnix(1742500000);
const std::vector<std::string> watched{"usd-irt", "eur-irt", "gold-18k", "coin-emami"};
}  // namespace

// One frame moves the first and third card; a later frame moves the second.
TEST(CardPulses, SchedulesMovedCardsOneAfterAnother) {
    CardPulses pulses;
    EXPECT_FALSE(pulses.active(t0));
    pulses.record({{"usd-irt", 1}, {"gold-18k", -1}}, watched, t0);
    EXPECT_EQ(pulses.pending, (std::set<std::string>{"usd-irt", "gold-18k"}));
    // Pending cards wait 0.16 s after the recording instant before advance may start them.
    EXPECT_EQ(pulses.ready, t0 + 0.16);
    EXPECT_TRUE(pulses.active(t0));  // queued counts as active

    pulses.advance(t0 + 0.1);  // not ready yet
    EXPECT_TRUE(pulses.starts.empty());

    const Instant u = t0 + 0.2;
    pulses.advance(u);
    EXPECT_TRUE(pulses.pending.empty());
    EXPECT_EQ(pulses.starts.at("usd-irt"), u);
    // The second card starts 0.49 s after the first, so the two pulses do not run together.
    EXPECT_EQ(pulses.starts.at("gold-18k"), u + 0.49);

    pulses.record({{"eur-irt", 1}}, watched, u + 0.2);
    // Recorded at u + 0.2, so ready is u + 0.2 + 0.16 = u + 0.36.
    EXPECT_NEAR(pulses.ready - u, 0.36, 1e-6);
    pulses.advance(pulses.ready);
    ASSERT_TRUE(pulses.starts.contains("eur-irt"));
    // The gold card started at u + 0.49 and a pulse lasts 0.46 s, so it ends at u + 0.95, which is
    // where the euro card starts.
    EXPECT_NEAR(pulses.starts.at("eur-irt") - u, 0.95, 1e-6);  // after the latest running end

    pulses.advance(u + 0.5);  // the first pulse is over
    EXPECT_FALSE(pulses.starts.contains("usd-irt"));
    pulses.advance(u + 5);
    EXPECT_FALSE(pulses.active(u + 5));
}

TEST(CardPulses, ScaleSwellsBetweenStartAndEnd) {
    CardPulses pulses;
    pulses.starts["usd-irt"] = t0;
    struct Case { double offset; double scale; };
    // The scale peaks at 1.028 halfway through the 0.46 s pulse and reads 1.014 at the quarter. It
    // is 1 at both ends and outside the pulse.
    const Case cases[] = {{-0.1, 1}, {0, 1}, {0.115, 1.014}, {0.23, 1.028}, {0.46, 1}, {1, 1}};
    for (const auto& c : cases) EXPECT_NEAR(pulses.scale("usd-irt", t0 + c.offset), c.scale, 1e-6) << c.offset;
    EXPECT_EQ(pulses.scale("eur-irt", t0 + 0.23), 1);
}

TEST(CardPulses, IgnoresRunningAndUnwatchedAssets) {
    CardPulses pulses;
    pulses.record({{"usd-irt", 1}, {"btc", 1}, {"eur-irt", 0}}, watched, t0);
    pulses.advance(t0 + 0.16);
    EXPECT_EQ(pulses.starts.size(), 1u);  // "btc" is not watched, 0 is no movement
    pulses.record({{"usd-irt", -1}}, watched, t0 + 0.2);  // already pulsing
    EXPECT_TRUE(pulses.pending.empty());
    // The running pulse keeps its first start time; the new movement is dropped, not queued.
    EXPECT_EQ(pulses.starts.at("usd-irt"), t0 + 0.16);
}

TEST(CardPulses, RetainTrimsAndSourceChangeStopsEverything) {
    CardPulses pulses;
    pulses.record({{"usd-irt", 1}, {"eur-irt", 1}, {"gold-18k", 1}}, watched, t0);
    pulses.advance(t0 + 0.16);
    pulses.record({{"coin-emami", 1}}, watched, t0 + 0.2);
    pulses.retain({"eur-irt"}, false);
    EXPECT_EQ(pulses.order, std::vector<std::string>{"eur-irt"});
    EXPECT_EQ(pulses.starts.size(), 1u);
    EXPECT_TRUE(pulses.pending.empty());

    pulses.record({{"eur-irt", 1}}, {"eur-irt"}, t0 + 3);
    const Instant ready = pulses.ready;
    // Passing true stops every pulse and every queued card, but leaves ready as it was.
    pulses.retain({"eur-irt"}, true);
    EXPECT_FALSE(pulses.active(t0 + 3));
    EXPECT_EQ(pulses.ready, ready);
    pulses.advance(t0 + 10);
    EXPECT_TRUE(pulses.starts.empty());
}
