#include <gtest/gtest.h>

#include "WidgetCore/BadgePulses.h"

using namespace qv;

namespace {
const Instant t0 = Instant::fromUnix(1742500000);
}

TEST(BadgePulses, SamplesTheDampedShake) {
    BadgePulses pulses;
    pulses.record({{"usd-irt", 1}}, t0);
    struct Case { double offset; double x, y, glow; };
    const Case cases[] = {
        {0.0, 0, 0, 0},
        {0.3, -1.2938, -1.1932, 0.3977},  // p = 0.25, d = 0.5625
        {-0.1, 0, 0, 0},                   // not started yet
        {1.2, 0, 0, 0},                    // over
        {5.0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto m = pulses.sample("usd-irt", t0 + c.offset);
        EXPECT_NEAR(m.x, c.x, 1e-4) << c.offset;
        EXPECT_NEAR(m.y, c.y, 1e-4) << c.offset;
        EXPECT_NEAR(m.glow, c.glow, 1e-4) << c.offset;
    }
    EXPECT_EQ(pulses.sample("eur-irt", t0 + 0.3), BadgeMotion::still);
}

TEST(BadgePulses, RecordsOnlyRisesAndFallsAndRestarts) {
    BadgePulses pulses;
    pulses.record({{"usd-irt", 1}, {"eur-irt", 0}, {"gold-18k", 2}, {"coin-emami", -1}}, t0);
    EXPECT_EQ(pulses.entries.size(), 2u);
    EXPECT_TRUE(pulses.entries.contains("coin-emami"));
    // A second move half a second later restarts the shake.
    pulses.record({{"usd-irt", -1}}, t0 + 0.5);
    auto restarted = pulses.sample("usd-irt", t0 + 0.8);
    auto fresh = pulses.sample("coin-emami", t0 + 0.3);
    EXPECT_DOUBLE_EQ(restarted.x, fresh.x);
    EXPECT_DOUBLE_EQ(restarted.y, fresh.y);
}

TEST(BadgePulses, ActivityExpiryAndRetention) {
    BadgePulses pulses;
    pulses.record({{"usd-irt", 1}}, t0);
    pulses.record({{"eur-irt", 1}}, t0 + 10);  // starts after the moment asked about
    EXPECT_TRUE(pulses.active(t0 + 1.1));
    EXPECT_FALSE(pulses.active(t0 + 1.2));
    pulses.expire(t0 + 1.2);
    EXPECT_EQ(pulses.entries.size(), 1u);  // the future start stays
    EXPECT_FALSE(pulses.active(t0 + 1.2));

    pulses.record({{"usd-irt", 1}, {"gold-18k", -1}}, t0 + 2);
    pulses.retain({"gold-18k", "eur-irt"}, false);
    EXPECT_EQ(pulses.entries.size(), 2u);
    EXPECT_FALSE(pulses.entries.contains("usd-irt"));
    pulses.retain({"gold-18k", "eur-irt"}, true);
    EXPECT_TRUE(pulses.entries.empty());
}
