#pragma once

// What the popup cards share: the notification surface (background, material, gradient
// border, rounded clip) and placing things by the reading direction.

#include <QRectF>
#include <QString>

class QPainter;

namespace qv {

struct Palette;

struct SurfaceLook {
    bool dark = false;
    bool reduceTransparency = false;
    bool compositing = false;
};

inline constexpr double surfaceRadius = 16;

// The edges a line starts and ends at in the card's reading direction.
inline Qt::Alignment leadingEdge(bool rtl) { return rtl ? Qt::AlignRight : Qt::AlignLeft; }
inline Qt::Alignment trailingEdge(bool rtl) { return rtl ? Qt::AlignLeft : Qt::AlignRight; }

// A rectangle laid out left to right inside `bounds`, mirrored for a right-to-left card.
inline QRectF side(const QRectF& r, const QRectF& bounds, bool rtl) {
    if (!rtl) return r;
    return QRectF(bounds.left() + bounds.right() - r.right(), r.top(), r.width(), r.height());
}

// The card surface under the content: behind it the background (94 %, or opaque when
// transparency is reduced) over the HUD material, with a 1 pt border from the accent at the
// top leading corner to the border colour at the bottom trailing corner. Leaves the painter
// clipped to the rounded card.
void paintNotificationSurface(QPainter& painter, const QRectF& rect, const Palette& palette, const SurfaceLook& look,
                              bool rightToLeft);

}  // namespace qv
