#include "WidgetCore/SmoothCurve.h"

#include <cmath>

namespace qv::SmoothCurve {

std::vector<CurvePoint> controls(const std::vector<CurvePoint>& points) {
    const std::size_t n = points.size();
    if (n < 2) return {};

    std::vector<double> secant(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double dx = points[i + 1].x - points[i].x;
        if (!(dx > 0)) return {};
        secant[i] = (points[i + 1].y - points[i].y) / dx;
    }

    std::vector<double> tangent(n);
    tangent[0] = secant[0];
    tangent[n - 1] = secant[n - 2];
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double before = secant[k - 1];
        const double after = secant[k];
        // Harmonic mean; a peak or a valley stays flat.
        tangent[k] = before * after > 0 ? 2 * before * after / (before + after) : 0;
    }

    // Pull each segment's tangent pair back onto the circle of radius 3, in order, so a
    // tangent changed for one segment is the one the next segment sees.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (secant[i] == 0) {
            tangent[i] = 0;
            tangent[i + 1] = 0;
            continue;
        }
        const double a = tangent[i] / secant[i];
        const double b = tangent[i + 1] / secant[i];
        const double r = std::hypot(a, b);
        if (r > 3) {
            tangent[i] = secant[i] * a * 3 / r;
            tangent[i + 1] = secant[i] * b * 3 / r;
        }
    }

    std::vector<CurvePoint> result;
    result.reserve(3 * n - 2);
    result.push_back(points[0]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const CurvePoint& p = points[i];
        const CurvePoint& q = points[i + 1];
        const double h = (q.x - p.x) / 3;
        result.push_back({p.x + h, p.y + tangent[i] * h});
        result.push_back({q.x - h, q.y - tangent[i + 1] * h});
        result.push_back(q);
    }
    return result;
}

}  // namespace qv::SmoothCurve
