#pragma once

#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "WidgetCore/MarketState.h"

class QPainter;

namespace qv::Sparkline {

// The trail in the chart's own coordinates: time across, price up, 3 points kept free at the
// top and bottom; a flat trail runs through the middle. Nothing for fewer than two points, a
// last point not later than the first, or any coordinate that is not finite.
std::vector<QPointF> coordinates(const std::vector<RatePoint>& points, const QSizeF& size);
// The smooth monotone curve through the coordinates; empty when x does not strictly increase.
QPainterPath curve(const std::vector<QPointF>& coordinates);
// The curve closed down to the bottom of `rect`; empty when the curve is.
QPainterPath area(const std::vector<QPointF>& coordinates, const QRectF& rect);
// Area (gradient 18 % to 1.5 %), curve (1.5 wide, round) and a 4-point dot on the last point,
// left to right in every language, clipped to `rect`.
void paint(QPainter& painter, const QRectF& rect, const std::vector<RatePoint>& points, const QColor& color);

}  // namespace qv::Sparkline
