#pragma once

#include <string_view>

#include <QColor>
#include <QRectF>

class QPainter;

namespace qv::BundledArtwork {

// Draws the artwork of the resource bundle scaled to fit `frame` (aspect kept, centred, smooth).
// A template is drawn in `tint` through its alpha; otherwise in its own colours. Artwork that
// cannot be loaded draws nothing.
void paint(QPainter& painter, const QRectF& frame, std::string_view name, bool asTemplate,
           const QColor& tint = Qt::black);
// The part of `frame` the artwork covers when drawn there (empty when it cannot be loaded).
QRectF fitted(const QRectF& frame, std::string_view name);

}  // namespace qv::BundledArtwork
