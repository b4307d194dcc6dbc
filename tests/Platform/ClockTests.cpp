/*
 * Tests the clocks' repeating timers. FakeClock timers fire only inside advance, at exact
 * multiples of their interval. SystemClock timers fire on the event loop. A timer lives as long as
 * the handle repeat returns. An optional third argument gives the instant when the next fire is
 * next needed, and fires before it are skipped.
 */
#include <gtest/gtest.h>

#include "Platform/Clock.h"
#include "Support/Fakes/FakeClock.h"
#include "Platform/PrivateBus.h"

namespace qv {
namespace {

TEST(FakeClockTest, TimersFireAtTheirDueTimesOnlyWhileTimeMoves) {
    FakeClock clock(Instant::fromUnix(1000.0));
    std::vector<double> ticks;
    std::vector<double> seconds;
    auto fast = clock.repeat(0.04, [&](Instant at) { ticks.push_back(at.unix()); });
    auto slow = clock.repeat(0.5, [&](Instant at) { seconds.push_back(at.unix()); });

    EXPECT_TRUE(ticks.empty());
    clock.advance(1.0);
    // 1.0 / 0.04 gives 25 fires, from 1000.04 to 1001.0.
    ASSERT_EQ(ticks.size(), 25u);
    EXPECT_DOUBLE_EQ(ticks.front(), 1000.04);
    EXPECT_DOUBLE_EQ(ticks.back(), 1001.0);  // no drift after many steps
    EXPECT_EQ(seconds, (std::vector<double>{1000.5, 1001.0}));
    EXPECT_DOUBLE_EQ(clock.now().unix(), 1001.0);

    // 0.039 stops just short of the next due time, 1001.04; the following 0.001 reaches it.
    clock.advance(0.039);
    EXPECT_EQ(ticks.size(), 25u);
    clock.advance(0.001);
    EXPECT_EQ(ticks.size(), 26u);
}

TEST(FakeClockTest, ClockSetBackCountsTheNextIntervalFromThere) {
    FakeClock clock(Instant::fromUnix(5000.0));
    std::vector<double> ticks;
    auto timer = clock.repeat(0.04, [&](Instant at) { ticks.push_back(at.unix()); });
    clock.advance(0.02);
    // The clock is set back after 0.02 of the interval had passed. No fire follows, and counting
    // restarts at 100, giving 100.04 and 100.08 within 0.08.
    clock.set(Instant::fromUnix(100.0));
    EXPECT_TRUE(ticks.empty());
    clock.advance(0.08);
    EXPECT_EQ(ticks.size(), 2u);
    EXPECT_DOUBLE_EQ(ticks.front(), 100.04);
}

TEST(FakeClockTest, DestroyingTheHandleStopsTheTimerEvenFromItsOwnFire) {
    FakeClock clock;
    int fires = 0;
    std::unique_ptr<RepeatingTimer> timer;
    timer = clock.repeat(0.04, [&](Instant) {
        // Resetting the handle inside its own third fire stops it; activeTimers then drops to 0.
        if (++fires == 3) timer.reset();
    });
    EXPECT_EQ(clock.activeTimers(), 1u);
    clock.advance(1.0);
    EXPECT_EQ(fires, 3);
    EXPECT_EQ(clock.activeTimers(), 0u);

    // A timer made inside a fire starts counting from that moment.
    std::vector<double> late;
    std::unique_ptr<RepeatingTimer> inner;
    auto outer = clock.repeat(0.5, [&](Instant) {
        if (!inner) inner = clock.repeat(0.1, [&](Instant at) { late.push_back(at.unix()); });
    });
    const double start = clock.now().unix();
    // The outer timer fires at 0.5 and makes the inner one then. The inner fires at 0.6 and 0.7
    // within 0.75, which gives 2 fires.
    clock.advance(0.75);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_NEAR(late[0], start + 0.6, 1e-9);
}

TEST(SystemClockTest, RepeatsOnTheEventLoopUntilReleased) {
    SystemClock clock;
    const Instant before = clock.now();
    std::vector<Instant> fires;
    auto timer = clock.repeat(0.04, [&](Instant at) { fires.push_back(at); });
    ASSERT_TRUE(test::waitFor([&] { return fires.size() >= 3; }, 3000));
    EXPECT_GE(fires.front(), before);
    // Over two intervals the fires span at least one interval, which leaves room for loop jitter.
    EXPECT_GE(fires[2] - fires[0], 0.04);  // at least one interval apart overall
    timer.reset();
    const auto count = fires.size();
    test::spin(150);
    EXPECT_EQ(fires.size(), count);
}

TEST(SystemClockTest, SkipsTheFiresNobodyNeedsAndKeepsTheRest) {
    SystemClock clock;
    const Instant start = clock.now();
    Instant wanted = start + 0.3;
    std::vector<Instant> fires;
    auto timer = clock.repeat(0.04, [&](Instant at) { fires.push_back(at); }, [&](Instant) { return wanted; });
    ASSERT_TRUE(test::waitFor([&] { return !fires.empty(); }, 3000));
    // No fire comes before the wanted instant, 0.3 s after start (0.29 allows for rounding).
    EXPECT_GE(fires.front() - start, 0.29);
    // Needed at every fire: the plain interval.
    wanted = distantPast;
    ASSERT_TRUE(test::waitFor([&] { return fires.size() >= 4; }, 3000));
    // Needed only later: at most the one fire already waited for, however busy the loop is.
    wanted = clock.now() + 10;
    const auto count = fires.size();
    test::spin(300);
    // With the next need 10 s away, at most the one fire already waiting may still come.
    EXPECT_LE(fires.size(), count + 1);
}

}  // namespace
}  // namespace qv
