/*
 * Samples the popup fade curve: unanimated, opacity is 1 from the start until just before the
 * duration ends and 0 outside that span; animated, it climbs to 1 by 0.18 s and falls back to 0 by
 * the end.
 */
#include <gtest/gtest.h>

#include "WidgetCore/PopupTiming.h"

using namespace qv;

TEST(PopupTiming, FadesInAndOut) {
    const Instant t0 = Instant::fromUnix(1000);
    struct Case { double offset; double duration; bool animated; double alpha; };
    const Case cases[] = {
        {-0.01, 4.8, false, 0}, {0, 4.8, false, 1},     {4.79, 4.8, false, 1}, {4.8, 4.8, false, 0},
        {-0.01, 4.8, true, 0},  {0, 4.8, true, 0},      {0.09, 4.8, true, 0.5}, {0.18, 4.8, true, 1},
        {2, 4.8, true, 1},      {4.15, 4.8, true, 0.5}, {4.8, 4.8, true, 0},   {5.7, PopupTiming::prayerDuration, true, 0.0168},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PopupTiming::opacity(t0, t0 + c.offset, c.duration, c.animated), c.alpha, 1e-4) << c.offset;
}
