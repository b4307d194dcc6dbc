#include "NativeWidgetsUI/Kit/Sparkline.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "WidgetCore/SmoothCurve.h"

namespace qv::Sparkline {

std::vector<QPointF> coordinates(const std::vector<RatePoint>& points, const QSizeF& size) {
    if (points.size() < 2) return {};
    const RatePoint& first = points.front();
    const RatePoint& last = points.back();
    if (!(last.at > first.at)) return {};
    auto [lowPoint, highPoint] = std::minmax_element(points.begin(), points.end(),
                                                     [](const auto& a, const auto& b) { return a.price < b.price; });
    double low = lowPoint->price, high = highPoint->price;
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
        const double y = (size.height() - 3) - (p.price - low) / (high - low) * std::max(size.height() - 6, 1.0);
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
    for (std::size_t i = 1; i + 2 < controls.size(); i += 3)
        path.cubicTo(controls[i].x, controls[i].y, controls[i + 1].x, controls[i + 1].y, controls[i + 2].x,
                     controls[i + 2].y);
    return path;
}

QPainterPath area(const std::vector<QPointF>& coordinates, const QRectF& rect) {
    if (coordinates.empty()) return {};
    QPainterPath path = curve(coordinates);
    if (path.isEmpty()) return path;
    path.lineTo(coordinates.back().x(), rect.bottom());
    path.lineTo(coordinates.front().x(), rect.bottom());
    path.closeSubpath();
    return path;
}

void paint(QPainter& painter, const QRectF& rect, const std::vector<RatePoint>& points, const QColor& color) {
    const auto local = coordinates(points, rect.size());
    if (local.size() < 2) return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), rect.size());
    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    fill.setColorAt(0, Colors::withOpacity(color, 0.18));
    fill.setColorAt(1, Colors::withOpacity(color, 0.015));
    painter.fillPath(area(local, bounds), fill);
    QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(curve(local), pen);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(local.back(), 2, 2);
    painter.restore();
}

}  // namespace qv::Sparkline
