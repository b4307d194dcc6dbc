/*
 * Fits bundled artwork into a frame and draws it. Both fitted and paint load the image by name and
 * use the same fit geometry, so fitted reports exactly where paint draws.
 */
#include "NativeWidgetsUI/Kit/BundledArtwork.h"

#include <QPainter>

#include "NativeWidgetsUI/Kit/ArtworkImages.h"

namespace qv::BundledArtwork {
namespace {

QRectF fit(const QRectF& frame, const QSizeF& image) {
    if (image.isEmpty() || frame.isEmpty()) return {};
    // The smaller ratio keeps the whole image inside: a 200×200 image in a 100×50 frame scales by
    // 0.25 to 50×50, centred.
    const double scale = std::min(frame.width() / image.width(), frame.height() / image.height());
    const QSizeF size = image * scale;
    return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

}  // namespace

QRectF fitted(const QRectF& frame, std::string_view name) {
    const QImage image = ArtworkImages::image(name);
    return image.isNull() ? QRectF() : fit(frame, image.size());
}

void paint(QPainter& painter, const QRectF& frame, std::string_view name, bool asTemplate, const QColor& tint) {
    QImage image = ArtworkImages::image(name);
    if (image.isNull()) return;
    const QRectF target = fit(frame, image.size());
    if (target.isEmpty()) return;
    if (asTemplate) {
        QPainter tinting(&image);
        // SourceIn replaces each pixel's colour with the tint's RGB and keeps the pixel's own
        // alpha; the tint's alpha is applied through the painter opacity below.
        tinting.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinting.fillRect(image.rect(), QColor(tint.red(), tint.green(), tint.blue()));
        tinting.end();
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (asTemplate) painter.setOpacity(painter.opacity() * tint.alphaF());
    painter.drawImage(target, image);
    painter.restore();
}

}  // namespace qv::BundledArtwork
