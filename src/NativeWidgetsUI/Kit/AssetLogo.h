#pragma once

#include <string_view>

#include <QColor>
#include <QRectF>

class QPainter;

namespace qv::AssetLogo {

// An asset's logo in `frame`: a plate of the accent at 6 % under the asset's artwork (inset 2),
// or under the generic "circle.grid.2x2" symbol in the accent when the asset has no artwork.
void paint(QPainter& painter, const QRectF& frame, std::string_view id, const QColor& accent);

}  // namespace qv::AssetLogo
