/*
 * Draws an asset's logo tile under its badge motion's transform, adding a shadow, a halo and a
 * sparkle while the motion glows. paint sets the combined transform once and calls paintLayer for
 * each layer from bottom to top. Each layer saves and restores the painter itself, and all the
 * glow colours scale with motion.glow.
 */
#include "NativeWidgetsUI/Kit/AssetBadge.h"

#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/AssetLogo.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "NativeWidgetsUI/Kit/SymbolImages.h"

namespace qv {

AssetBadge::AssetBadge(std::string id_, const Palette& palette, BadgeMotion motion_)
    : id(std::move(id_)), accent(palette.accent), motion(motion_) {}

QTransform AssetBadge::transform(const QRectF& frame) const {
    const QPointF c = frame.center();
    // QTransform applies the last call first to a point: the point is moved to the origin, scaled,
    // rotated, moved back, then offset by motion.x and motion.y. With x = 1 and glow 1, the tile
    // turns 3° and grows to 1.07.
    QTransform t;
    t.translate(motion.x, motion.y);
    t.translate(c.x(), c.y());
    t.rotate(rotationDegrees());
    t.scale(scale(), scale());
    t.translate(-c.x(), -c.y());
    return t;
}

QColor AssetBadge::tileFill() const { return Colors::withOpacity(accent, 0.1); }
QColor AssetBadge::haloFill() const { return Colors::withOpacity(accent, 0.22 * motion.glow); }
QColor AssetBadge::shadowColor() const { return Colors::withOpacity(accent, 0.4 * motion.glow); }
QColor AssetBadge::sparkleColor() const { return Colors::withOpacity(Colors::fromHex("#FFF0B3"), motion.glow); }

void AssetBadge::paint(QPainter& painter, const QRectF& frame) const {
    painter.save();
    // Combined with the painter's existing transform rather than replacing it.
    painter.setTransform(transform(frame), true);
    if (glowing()) paintLayer(painter, frame, Layer::glow);
    paintLayer(painter, frame, Layer::tile);
    if (glowing()) paintLayer(painter, frame, Layer::sparkle);
    painter.restore();
}

void AssetBadge::paintLayer(QPainter& painter, const QRectF& frame, Layer layer) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (layer) {
    case Layer::glow: {
        // A soft shadow of radius 4: a few widening rings of falling strength.
        for (int ring = 4; ring >= 1; --ring) {
            QPainterPath shadow;
            shadow.addRoundedRect(frame.adjusted(-ring, -ring, ring, ring), 5 + ring, 5 + ring);
            painter.fillPath(shadow, Colors::withOpacity(shadowColor(), shadowColor().alphaF() * 0.25));
        }
        QPainterPath halo;
        halo.addRoundedRect(frame, 8, 8);
        painter.fillPath(halo, haloFill());
        break;
    }
    case Layer::tile: {
        QPainterPath tile;
        tile.addRoundedRect(frame, 5, 5);
        painter.fillPath(tile, tileFill());
        AssetLogo::paint(painter, frame, id, accent);
        break;
    }
    case Layer::sparkle: {
        // The top trailing corner.
        const QRectF corner(rightToLeft ? frame.left() : frame.right() - 8, frame.top(), 8, 8);
        SymbolImages::paint(painter, corner, "sparkle", 7, sparkleColor(), SymbolImages::Weight::semibold);
        break;
    }
    }
    painter.restore();
}

}  // namespace qv
