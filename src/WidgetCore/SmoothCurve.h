#pragma once

#include <vector>

namespace qv {

struct CurvePoint {
    double x = 0;
    double y = 0;

    bool operator==(const CurvePoint&) const = default;
};

// Bézier control points of a smooth sparkline that never overshoots its data
// (monotone cubic interpolation, Fritsch–Carlson with the radius-3 limiter).
namespace SmoothCurve {

// Points with strictly increasing x give the start point followed by one (control 1,
// control 2, end) triple per segment: 3n - 2 points. Fewer than two points or x that
// does not increase give nothing.
std::vector<CurvePoint> controls(const std::vector<CurvePoint>& points);

}  // namespace SmoothCurve
}  // namespace qv
