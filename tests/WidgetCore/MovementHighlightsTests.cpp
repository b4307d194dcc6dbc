/*
 * Tests MovementHighlights, which records per-asset up or down moves with a lifetime in seconds.
 * It reports each one's strength over time: full until the last two seconds, then a linear fade to
 * zero at the end. Once the lifetime ends, directions stops reporting the asset. expire and retain
 * prune the recorded entries.
 */
#include <gtest/gtest.h>

#include "WidgetCore/MovementHighlights.h"

using namespace qv;

namespace {
// A fixed instant, so every offset below is exact.
const Instant t0 = Instant::fromUnix(1742500000);
}

TEST(MovementHighlights, FadesOverTheLastTwoSeconds) {
    MovementHighlights highlights;
    // With a 30 s lifetime the fade window is [28, 30): at 29 the strength is (30 - 29) / 2 = 0.5.
    // From 30 on it is zero and the asset is gone.
    highlights.record({{"usd-irt", 1}}, t0, 30);
    struct Case { double offset; double strength; bool fading; bool shown; };
    const Case cases[] = {
        {0, 1, false, true},   {27.9, 1, false, true}, {28, 1, true, true}, {29, 0.5, true, true},
        {30, 0, false, false}, {31, 0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(highlights.strength("usd-irt", t0 + c.offset), c.strength, 1e-12) << c.offset;
        EXPECT_EQ(highlights.isFading(t0 + c.offset), c.fading) << c.offset;
        EXPECT_EQ(highlights.directions(t0 + c.offset).contains("usd-irt"), c.shown) << c.offset;
    }
    EXPECT_EQ(highlights.strength("eur-irt", t0), 0);
}

TEST(MovementHighlights, AnOppositeMoveFlipsAndRestarts) {
    MovementHighlights highlights;
    // A zero direction is not recorded at all.
    highlights.record({{"usd-irt", 1}, {"eur-irt", 0}}, t0, 60);
    EXPECT_EQ(highlights.directions(t0), (std::map<std::string, int>{{"usd-irt", 1}}));
    // The opposite move at +50 s restarts a full 60 s lifetime, so at +100 s it is still at full
    // strength.
    highlights.record({{"usd-irt", -1}}, t0 + 50, 60);
    EXPECT_EQ(highlights.directions(t0 + 100), (std::map<std::string, int>{{"usd-irt", -1}}));
    EXPECT_EQ(highlights.strength("usd-irt", t0 + 100), 1);
}

TEST(MovementHighlights, ExpireAndRetain) {
    MovementHighlights highlights;
    highlights.record({{"usd-irt", 1}}, t0, 30);
    highlights.record({{"eur-irt", -1}, {"gold-18k", 1}}, t0 + 10, 30);
    // usd-irt ended exactly at 30 s and is removed. Its strength then reads zero even when queried
    // at 29 s, while the two later entries live until 40 s.
    highlights.expire(t0 + 30);
    EXPECT_EQ(highlights.strength("usd-irt", t0 + 29), 0);  // removed
    EXPECT_EQ(highlights.directions(t0 + 30).size(), 2u);
    highlights.retain({"gold-18k"}, false);
    EXPECT_EQ(highlights.directions(t0 + 30), (std::map<std::string, int>{{"gold-18k", 1}}));
    highlights.retain({"gold-18k"}, true);
    EXPECT_TRUE(highlights.directions(t0 + 30).empty());
}
