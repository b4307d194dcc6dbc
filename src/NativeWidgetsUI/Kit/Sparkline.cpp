/*
 * Turns a trail of rate points into chart coordinates, a smooth curve and a closed area, and
 * paints them as a gradient fill, an outlined line and a dot on the last point. paint reads how
 * much the painter's transform enlarges lengths, asks shapes for the geometry for that trail, size
 * and scale, then fills it inside a clipped, translated painter state it restores afterwards. The
 * line is outlined at device scale and mapped back, so the stroker follows curves as finely as the
 * painter would. Geometry is cached per thread, at most twelve charts at a time.
 */
#include "NativeWidgetsUI/Kit/Sparkline.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "WidgetCore/SmoothCurve.h"

namespace qv::Sparkline {

std::vector<QPointF> coordinates(const std::vector<RatePoint>& points, const QSizeF& size) {
    if (points.size() < 2) return {};
    const RatePoint& first = points.front();
    const RatePoint& last = points.back();
    // Written as a negated comparison so a NaN time also gives nothing.
    if (!(last.at > first.at)) return {};
    auto [lowPoint, highPoint] = std::minmax_element(points.begin(), points.end(),
                                                     [](const auto& a, const auto& b) { return a.price < b.price; });
    double low = lowPoint->price, high = highPoint->price;
    // A flat trail is padded by 0.1 % of its price, at least 1, so high − low is never zero: a
    // price of 100 gives 99 to 101, and with height 40 every y is 37 − 0.5 × 34 = 20, the middle.
    if (low == high) {
        const double pad = std::max(0.001 * high, 1.0);
        low -= pad;
        high += pad;
    }
    const double span = last.at - first.at;
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const auto& p : points) {
        const double x = (p.at - first.at) / span * size.width();
        // The bottom of the band is height − 3 and its span height − 6; max keeps that span at
        // least 1 for heights under 7. For height 40, low 10, high 20, a price of 15 gives y = 37
        // − 0.5 × 34 = 20.
        const double y = (size.height() - 3) - (p.price - low) / (high - low) * std::max(size.height() - 6, 1.0);
        // One non-finite value, such as a NaN price, drops the whole trail rather than drawing a
        // broken line.
        if (!std::isfinite(x) || !std::isfinite(y)) return {};
        out.emplace_back(x, y);
    }
    return out;
}

QPainterPath curve(const std::vector<QPointF>& coordinates) {
    std::vector<CurvePoint> points;
    points.reserve(coordinates.size());
    for (const auto& p : coordinates) points.push_back({p.x(), p.y()});
    const auto controls = SmoothCurve::controls(points);
    QPainterPath path;
    if (controls.empty()) return path;
    path.moveTo(controls[0].x, controls[0].y);
    // The controls are read as a start point followed by groups of three (two handles and an end)
    // per segment; a trailing partial group is not drawn.
    for (std::size_t i = 1; i + 2 < controls.size(); i += 3)
        path.cubicTo(controls[i].x, controls[i].y, controls[i + 1].x, controls[i + 1].y, controls[i + 2].x,
                     controls[i + 2].y);
    return path;
}

QPainterPath area(const std::vector<QPointF>& coordinates, const QRectF& rect) {
    if (coordinates.empty()) return {};
    QPainterPath path = curve(coordinates);
    // An empty curve has no area, so the path is returned without being closed.
    if (path.isEmpty()) return path;
    // Down to the bottom under the last point, across under the first, then closed back to the
    // curve's start.
    path.lineTo(coordinates.back().x(), rect.bottom());
    path.lineTo(coordinates.front().x(), rect.bottom());
    path.closeSubpath();
    return path;
}

namespace {

constexpr double lineWidth = 1.5;

// How much a transform enlarges lengths, read as Qt's stroker reads it to choose how finely it
// follows curves.
double lengthScale(const QTransform& t) {
    // Identity and pure translation leave lengths unchanged.
    if (t.type() <= QTransform::TxTranslate) return 1;
    if (t.type() == QTransform::TxScale) return std::max(std::abs(t.m11()), std::abs(t.m22()));
    // For rotation or shear, the larger of the squared lengths of the matrix's columns and rows,
    // and its square root as the factor.
    const double x = std::max(t.m11() * t.m11() + t.m21() * t.m21(), t.m11() * t.m11() + t.m12() * t.m12());
    const double y = std::max(t.m12() * t.m12() + t.m22() * t.m22(), t.m21() * t.m21() + t.m22() * t.m22());
    return std::sqrt(std::max(x, y));
}

// The chart's shapes for a trail, a size and a scale. A card draws its chart band by band and
// again for each step of a colour fade; outlining the curve is most of the work, so the last
// few charts are kept.
struct Shapes {
    std::vector<RatePoint> points;
    QSizeF size;
    double scale = 0;
    std::vector<QPointF> local;
    QPainterPath area;
    QPainterPath line;  // the curve's outline, filled
};

const Shapes& shapes(const std::vector<RatePoint>& points, const QSizeF& size, double scale) {
    // Per thread, so no lock is needed; the returned reference lasts only until the next call on
    // this thread, which may erase or reallocate.
    thread_local std::vector<Shapes> kept;
    for (const Shapes& s : kept)
        if (s.scale == scale && s.size == size && s.points == points) return s;
    // A trail with no coordinates is still kept, so repeating it skips the work.
    Shapes s{points, size, scale, coordinates(points, size), {}, {}};
    if (s.local.size() >= 2) {
        const QRectF bounds(QPointF(0, 0), size);
        s.area = area(s.local, bounds);
        // Outlined at the device's scale, as the painter would stroke it there.
        QPainterPathStroker stroker;
        stroker.setWidth(lineWidth * scale);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setMiterLimit(10);
        // Scaled up before stroking and scaled back after, so the outline's width is lineWidth in
        // chart units.
        const QPainterPath outline = stroker.createStroke(QTransform::fromScale(scale, scale).map(curve(s.local)));
        s.line = QTransform::fromScale(1 / scale, 1 / scale).map(outline);
    }
    // The oldest chart is dropped once twelve are kept.
    if (kept.size() >= 12) kept.erase(kept.begin());
    kept.push_back(std::move(s));
    return kept.back();
}

}  // namespace

void paint(QPainter& painter, const QRectF& rect, const std::vector<RatePoint>& points, const QColor& color) {
    const double scale = lengthScale(painter.combinedTransform());
    // A zero, negative, NaN or infinite scale draws nothing; it would also make 1 / scale in
    // shapes meaningless.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const Shapes& chart = shapes(points, rect.size(), scale);
    if (chart.local.size() < 2) return;
    painter.save();
    // IntersectClip keeps any clip the painter already has.
    painter.setClipRect(rect, Qt::IntersectClip);
    // The cached shapes are in chart coordinates starting at 0, 0.
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), rect.size());
    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    fill.setColorAt(0, Colors::withOpacity(color, 0.18));
    fill.setColorAt(1, Colors::withOpacity(color, 0.015));
    painter.fillPath(chart.area, fill);
    // The line is already an outline, so it is filled, not stroked.
    painter.fillPath(chart.line, color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(chart.local.back(), 2, 2);
    painter.restore();
}

}  // namespace qv::Sparkline
