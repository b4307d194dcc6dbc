/*
 * Tests SmoothCurve::controls, which turns data points into cubic Bézier control points. For n
 * usable points it returns 3n−2 points: each data point at every third index, with two controls
 * between neighbours. The tests check straight lines, flat tangents at turns, and that no control
 * leaves its segment's box.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "WidgetCore/SmoothCurve.h"

using namespace qv;
using Points = std::vector<CurvePoint>;

TEST(SmoothCurve, UnusableInputGivesNothing) {
    // Fewer than two points, a repeated x, or x going backwards all give an empty result.
    const Points cases[] = {
        {},
        {{0, 1}},
        {{1, 1}, {1, 2}},
        {{0, 1}, {2, 2}, {1, 3}},
        {{0, 1}, {1, 2}, {2, 3}, {2, 4}},
    };
    for (const auto& points : cases) EXPECT_TRUE(SmoothCurve::controls(points).empty()) << points.size();
}

TEST(SmoothCurve, TwoPointsMakeAStraightLine) {
    // Two points give controls at one third and two thirds of the segment, e.g. (3,6) gives (1,2)
    // and (2,4).
    EXPECT_EQ(SmoothCurve::controls({{0, 0}, {3, 6}}), (Points{{0, 0}, {1, 2}, {2, 4}, {3, 6}}));
}

TEST(SmoothCurve, PeaksAndFlatStretchesStayFlat) {
    // Rising then falling: the middle point's tangent is 0.
    auto peak = SmoothCurve::controls({{0, 0}, {3, 3}, {6, 0}});
    ASSERT_EQ(peak.size(), 7u);
    EXPECT_EQ(peak[2], (CurvePoint{2, 3}));
    EXPECT_EQ(peak[4], (CurvePoint{4, 3}));

    // A steep rise between two flat stretches has tangent 0 at both ends.
    auto step = SmoothCurve::controls({{0, 0}, {3, 0}, {6, 10}, {9, 10}});
    ASSERT_EQ(step.size(), 10u);
    EXPECT_EQ(step[4], (CurvePoint{4, 0}));
    EXPECT_EQ(step[5], (CurvePoint{5, 10}));
    for (const auto& p : step) EXPECT_TRUE(p.y >= 0 && p.y <= 10);
}

TEST(SmoothCurve, ControlsNeverLeaveTheirSegment) {
    // Uneven spacing with close pairs and sharp turns. Each control pair must stay within its
    // segment's y range, allowing 1e-12 rounding, and strictly inside its x range, while every
    // third point equals the data.
    const Points data{{0, 5}, {1, 5.2}, {2, 9}, {2.5, 9.1}, {4, 3}, {5, 3}, {6, 2.9}, {7, 8}, {7.1, 8.5}, {9, 1}};
    auto curve = SmoothCurve::controls(data);
    ASSERT_EQ(curve.size(), 3 * data.size() - 2);
    EXPECT_EQ(curve.front(), data.front());
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        const double low = std::min(data[i].y, data[i + 1].y);
        const double high = std::max(data[i].y, data[i + 1].y);
        for (std::size_t k = 1; k <= 2; ++k) {
            const auto& c = curve[3 * i + k];
            EXPECT_GE(c.y, low - 1e-12) << "segment " << i;
            EXPECT_LE(c.y, high + 1e-12) << "segment " << i;
            EXPECT_GT(c.x, data[i].x);
            EXPECT_LT(c.x, data[i + 1].x);
        }
        EXPECT_EQ(curve[3 * i + 3], data[i + 1]);
    }
}
