/*
 * Keeps rasterised surfaces in one function-local map keyed by look, size, bleed, device ratio and
 * sub-pixel offset, and copies the matching image onto whole device pixels. The draw callback runs
 * into a new image only on a miss. Under rotation or scaling, a non-positive ratio or an empty
 * rect, it runs straight on the painter.
 */
#include "Taldorix/Widget/SurfaceCache.h"

#include <cmath>
#include <map>
#include <tuple>

#include <QImage>
#include <QPainter>

#include "Taldorix/Kit/RasterBands.h"

namespace qv::SurfaceCache {

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    // 64-bit FNV-1a over the value's bytes.
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

void paint(QPainter& painter, const QRectF& rect, double bleed, std::uint64_t look,
           const std::function<void(QPainter&, const QRectF&)>& draw) {
    const QTransform transform = painter.transform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if (transform.type() > QTransform::TxTranslate || ratio <= 0 || rect.isEmpty()) {
        draw(painter, rect);
        return;
    }
    // Where the surface falls on the device's pixels: the whole pixel and the fraction.
    const QPointF device = (transform.map(rect.topLeft()) - QPointF(bleed, bleed)) * ratio;
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const QPointF fraction = (device - whole) / ratio;
    // Rounding to hundredths lets float noise below 0.005 reuse the same entry.
    auto hundredths = [](double v) { return std::lround(v * 100); };
    using Key = std::tuple<std::uint64_t, long, long, long, long, long, long>;
    const Key key{look, hundredths(rect.width()), hundredths(rect.height()), hundredths(bleed), hundredths(ratio),
                  hundredths(fraction.x() * ratio), hundredths(fraction.y() * ratio)};
    static std::map<Key, QImage> made;
    auto found = made.find(key);
    if (found == made.end()) {
        // The map is emptied whole, before an insert, once it holds more than 96 entries.
        if (made.size() > 96) made.clear();
        // The extra point holds the sub-pixel shift, which is under one device pixel.
        const QSizeF size = rect.size() + QSizeF(2 * bleed + 1, 2 * bleed + 1);
        QImage image(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        RasterBands::paint(image, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            draw(p, QRectF(fraction + QPointF(bleed, bleed), rect.size()));
        });
        found = made.emplace(key, std::move(image)).first;
    }
    painter.save();
    // `whole` already contains the translation, so the transform is reset before drawing.
    painter.resetTransform();
    RasterBands::drawImage(painter, whole / ratio, found->second);
    painter.restore();
}

}  // namespace qv::SurfaceCache
