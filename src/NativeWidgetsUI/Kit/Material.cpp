/*
 * Maps each material and appearance to a fill colour: a light or dark tint at the material's own
 * opacity when compositing, and opaque otherwise. paintMaterial fills a path with that colour.
 */
#include "NativeWidgetsUI/Kit/Material.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

QColor materialFill(MacMaterial material, bool dark, bool compositing) {
    struct Tint {
        QColor light, dark;
        double opacity;
    };
    Tint tint{};
    switch (material) {
    case MacMaterial::popover: tint = {QColor(0xF6, 0xF6, 0xF6), QColor(0x28, 0x28, 0x2B), 0.82}; break;
    case MacMaterial::hudWindow: tint = {QColor(0xEC, 0xEC, 0xEE), QColor(0x1E, 0x1E, 0x22), 0.78}; break;
    case MacMaterial::sidebar: tint = {QColor(0xE8, 0xE8, 0xEA), QColor(0x2C, 0x2C, 0x2E), 0.85}; break;
    // ultraThin is the most transparent of the four, at 0.3.
    case MacMaterial::ultraThin: tint = {QColor(0xFF, 0xFF, 0xFF), QColor(0x10, 0x10, 0x14), 0.3}; break;
    }
    QColor fill = dark ? tint.dark : tint.light;
    // Without compositing nothing shows through, so alpha is forced to 1.
    fill.setAlphaF(compositing ? float(tint.opacity) : 1.0f);
    return fill;
}

void paintMaterial(QPainter& painter, const QPainterPath& shape, MacMaterial material, bool dark, bool compositing) {
    painter.fillPath(shape, materialFill(material, dark, compositing));
}

}  // namespace qv
