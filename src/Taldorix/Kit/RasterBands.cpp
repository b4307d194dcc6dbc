/*
 * Keeps raster painting on the calling thread by splitting it up. paint runs the caller's drawing
 * once per band of `lines` device rows, each under its own clip. drawImage repeats one image draw
 * under each rectangle of the system clip. Both fall back to a single plain draw at a fractional
 * device pixel ratio.
 */
#include "Taldorix/Kit/RasterBands.h"

#include <cmath>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace qv::RasterBands {

namespace {

// Band and clip edges fall on whole pixels only at a whole device pixel ratio; elsewhere
// they would land between pixels and draw some twice.
bool whole(double ratio) { return ratio > 0 && ratio == std::round(ratio); }

}  // namespace

void paint(QImage& image, const std::function<void(QPainter&)>& draw) {
    QPainter painter(&image);
    const double ratio = image.devicePixelRatio();
    if (!whole(ratio)) {
        draw(painter);
        return;
    }
    // Clips are set in logical coordinates, so band rows are divided by the ratio: at ratio 2 the
    // band starting at device row 32 clips logical 16 to 24.
    const double width = image.width() / ratio;
    for (int y = 0; y < image.height(); y += lines) {
        painter.save();
        painter.setClipRect(QRectF(0, y / ratio, width, lines / ratio));
        draw(painter);
        painter.restore();
    }
}

void drawImage(QPainter& painter, const QPointF& at, const QImage& image) {
    const QPaintEngine* engine = painter.paintEngine();
    // Only an unclipped painter's system clip is split; with a clip of its own, or a single
    // rectangle, the region check below sends it to one plain draw.
    const QRegion region = engine && !painter.hasClipping() ? engine->systemClip() : QRegion();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if (region.rectCount() < 2 || !whole(ratio) || painter.deviceTransform().type() > QTransform::TxTranslate) {
        painter.drawImage(at, image);
        return;
    }
    const QPointF device = painter.deviceTransform().map(at);
    const QRect area(device.toPoint(), image.size());
    painter.save();
    // Region rectangles and `area` are in device pixels, so the transform is dropped and every
    // position is divided by the ratio by hand.
    painter.resetTransform();
    for (const QRect& part : region) {
        const QRect piece = part & area;
        if (piece.isEmpty()) continue;
        painter.setClipRect(QRectF(QPointF(piece.topLeft()) / ratio, QSizeF(piece.size()) / ratio));
        painter.drawImage(device / ratio, image);
    }
    painter.restore();
}

}  // namespace qv::RasterBands
