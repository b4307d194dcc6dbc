#pragma once

// Qt's raster engine hands every fill of more than about a hundred spans to the global thread
// pool and waits for it, waking several threads for each antialiased shape a few dozen lines
// tall, and for each image drawn under a clip of several rectangles. Painting band by band,
// and drawing images one clip rectangle at a time, keeps that work on the calling thread.

#include <functional>

class QImage;
class QPainter;
class QPointF;

namespace qv::RasterBands {

inline constexpr int lines = 16;  // device pixels: a band of antialiased edges stays under the limit

// Paints `draw` into the image band by band, each under a clip a few lines high. The drawing
// must intersect with the clip it finds, never replace it.
void paint(QImage& image, const std::function<void(QPainter&)>& draw);

// Draws the image at `at` (the painter moved at most by a translation), one rectangle of the
// paint region at a time.
void drawImage(QPainter& painter, const QPointF& at, const QImage& image);

}  // namespace qv::RasterBands
