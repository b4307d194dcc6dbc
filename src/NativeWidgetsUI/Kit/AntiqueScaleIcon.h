#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace qv::AntiqueScaleIcon {

// The converter's scale icon: the template artwork "ui-scale" in `color`, inset on all edges.
// The line width is kept for callers; it does not change the drawing.
void paint(QPainter& painter, const QRectF& frame, const QColor& color, double lineWidth, double inset);

}  // namespace qv::AntiqueScaleIcon
