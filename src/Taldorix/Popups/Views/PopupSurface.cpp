/*
 * Paints the shared card surface in layers inside a rounded clip: the HUD material unless
 * transparency is reduced, then the palette background, then a 1 px border whose colour fades
 * diagonally from the accent to the border colour.
 */
#include "Taldorix/Popups/Views/PopupSurface.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/Material.h"
#include "NativeWidgetsUI/Kit/Palette.h"

namespace qv {

void paintNotificationSurface(QPainter& painter, const QRectF& rect, const Palette& palette, const SurfaceLook& look,
                              bool rightToLeft) {
    QPainterPath shape;
    shape.addRoundedRect(rect, surfaceRadius, surfaceRadius);
    // IntersectClip combines with any clip the caller already set, and this clip is deliberately
    // left active for the card's content.
    painter.setClipPath(shape, Qt::IntersectClip);
    if (!look.reduceTransparency) paintMaterial(painter, shape, MacMaterial::hudWindow, look.dark, look.compositing);
    QColor background = palette.background;
    // Without a compositor nothing shows through: the surface is opaque.
    if (!look.reduceTransparency && look.compositing) background.setAlphaF(0.94f);
    painter.fillPath(shape, background);

    QColor from = palette.accent;
    from.setAlphaF(0.45f);
    // The corners swap for right-to-left, so the accent always starts at the top leading corner.
    QLinearGradient gradient(rightToLeft ? rect.topRight() : rect.topLeft(),
                             rightToLeft ? rect.bottomLeft() : rect.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, palette.border);
    QPainterPath border;
    // Inset by half a pixel so the 1 px pen lands fully inside the shape. The radius shrinks by
    // the same 0.5 to keep the curve concentric.
    border.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), surfaceRadius - 0.5, surfaceRadius - 0.5);
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(border);
}

}  // namespace qv
