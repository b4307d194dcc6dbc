#pragma once

#include <QPainterPath>
#include <QRectF>

namespace qv::shapes {

inline QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A border `width` wide lying inside the edge of a rounded rectangle.
inline QPainterPath innerBorder(const QRectF& rect, double radius, double width) {
    QPainterPath ring = rounded(rect, radius);
    const double inner = radius > width ? radius - width : 0;
    ring.addRoundedRect(rect.adjusted(width, width, -width, -width), inner, inner);
    ring.setFillRule(Qt::OddEvenFill);
    return ring;
}

}  // namespace qv::shapes
