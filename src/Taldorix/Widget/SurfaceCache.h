#pragma once

// Large soft fills (a card's gradient, shadow and border; the widget's background) are slow
// to rasterise on every paint: Qt hands every fill taller than a few dozen lines to its thread
// pool. Such a surface is drawn once per look into an image and then copied, pixel-aligned,
// wherever it is needed. Main thread only.

#include <cstdint>
#include <functional>

#include <QRectF>

class QPainter;

namespace qv::SurfaceCache {

// Draws the surface of `rect` (and `bleed` points around it, for shadows) through `draw`,
// which paints into the rectangle it is given. `look` names everything the drawing depends
// on apart from the size and the position on the pixel grid. Under a transform other than a
// translation the surface is drawn directly.
void paint(QPainter& painter, const QRectF& rect, double bleed, std::uint64_t look,
           const std::function<void(QPainter&, const QRectF&)>& draw);

// A running hash for `look`.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value);

}  // namespace qv::SurfaceCache
