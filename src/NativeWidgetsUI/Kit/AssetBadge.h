#pragma once

#include <string>
#include <string_view>

#include <QColor>
#include <QRectF>
#include <QTransform>

#include "WidgetCore/BadgePulses.h"

class QPainter;

namespace qv {

struct Palette;

// The logo tile of an asset, shaken and lit by a badge motion. At rest it is the tile with the
// logo alone; while it glows a halo, a shadow and a sparkle join it, and it turns, grows and
// moves with the motion.
struct AssetBadge {
    std::string id;
    QColor accent;
    BadgeMotion motion;
    // In a right-to-left layout the sparkle mirrors to the top left.
    bool rightToLeft = false;

    AssetBadge(std::string id, const Palette& palette, BadgeMotion motion);

    bool glowing() const { return motion.glow > 0; }
    double rotationDegrees() const { return 3 * motion.x; }
    double scale() const { return 1 + 0.07 * motion.glow; }
    // Rotation and scale about the centre of `frame`, then the offset.
    QTransform transform(const QRectF& frame) const;
    QColor tileFill() const;     // accent at 10 %
    QColor haloFill() const;     // accent at 22 % of the glow
    QColor shadowColor() const;  // accent at 40 % of the glow
    QColor sparkleColor() const; // #FFF0B3 at the glow

    void paint(QPainter& painter, const QRectF& frame) const;

    // The layers of the badge, bottom to top: the glow (shadow and halo), the tile with the
    // logo, the sparkle. Drawn one at a time, unmoved, at the motion's glow.
    enum class Layer { glow, tile, sparkle };
    void paintLayer(QPainter& painter, const QRectF& frame, Layer layer) const;
};

}  // namespace qv
