/*
 * Works out a widget background's colours once from the settings and appearance. paint then lays
 * an opaque or material fill and, over it, a vertical gradient of the two theme background
 * colours.
 */
#include "NativeWidgetsUI/Kit/NativeWidgetBackground.h"

#include <QLinearGradient>
#include <QPainter>

#include "Platform/Appearance.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/Material.h"
#include "NativeWidgetsUI/Kit/WidgetColors.h"
#include "WidgetCore/Preferences.h"

namespace qv {

NativeWidgetBackground::NativeWidgetBackground(const Preferences& preferences, const Appearance& appearance) {
    const WidgetColors colors(preferences, appearance.dark);
    // Glass needs both the setting and a translucent appearance; otherwise the theme colours are
    // used fully opaque.
    glass = preferences.glassWidget && appearance.translucent();
    fill = glass ? materialFill(MacMaterial::ultraThin, appearance.dark, true) : colors.background;
    top = Colors::withOpacity(colors.background, glass ? 0.18 : 1.0);
    bottom = Colors::withOpacity(colors.backgroundEnd, glass ? 0.12 : 1.0);
}

void NativeWidgetBackground::paint(QPainter& painter, const QRectF& rect) const {
    painter.save();
    // Clipping keeps both fills inside rect, and the save and restore undo the clip afterwards.
    painter.setClipRect(rect);
    painter.fillRect(rect, fill);
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
    painter.restore();
}

}  // namespace qv
