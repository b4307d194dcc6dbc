/*
 * Checks NewsTiming::opacity, which is 1 from the start for 5 s and 0 before the start or for a
 * NaN time. When animated it then fades linearly to 0 over 0.35 s, giving 0.5 at 5.175 s. Without
 * animation it drops to 0 at exactly 5 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WidgetCore/NewsTiming.h"

using namespace qv;

TEST(NewsTiming, OpacityHoldsThenFades) {
    struct Case { double t; bool animated; double opacity; };
    const Case cases[] = {
        {-0.01, true, 0}, {0, true, 1},     {4.99, true, 1},   {4.99, false, 1}, {5, true, 1},
        {5, false, 0},    {5.175, true, 0.5}, {5.35, true, 0}, {9, true, 0},     {std::nan(""), true, 0},
    };
    const Instant start{1000};
    for (const auto& c : cases)
        EXPECT_NEAR(NewsTiming::opacity(start, start + c.t, c.animated), c.opacity, 1e-9)
            << c.t << (c.animated ? " animated" : "");
}
