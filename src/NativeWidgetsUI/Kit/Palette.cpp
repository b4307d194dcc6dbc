#include "NativeWidgetsUI/Kit/Palette.h"

#include "Platform/Appearance.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/Theme.h"

namespace qv {

Palette::Palette(const Preferences& p, bool dark, const QColor& systemAccent) {
    const Theme theme = Theme::resolved(p.theme, dark);
    background = Colors::fromHex(p.background.empty() ? theme.background : p.background);
    foreground = Colors::fromHex(p.foreground.empty() ? theme.foreground : p.foreground);
    // The id the user chose decides, not the resolved theme's.
    if (!p.accent.empty()) accent = Colors::fromHex(p.accent);
    else if (p.theme == "system") accent = systemAccent;
    else accent = Colors::fromHex(theme.accent);
    if (!p.background.empty()) {
        card = Colors::blended(background, foreground, 0.09);
        secondary = Colors::blended(background, foreground, 0.72);
        border = Colors::blended(background, foreground, 0.18);
    } else {
        card = Colors::fromHex(theme.card);
        secondary = Colors::fromHex(theme.secondary);
        border = Colors::fromHex(theme.border);
    }
    positive = Colors::fromHex(theme.positive);
    negative = Colors::fromHex(theme.negative);
}

// Without an accent of the desktop's own, the system theme's accent stands in for it.
Palette::Palette(const Preferences& p, bool dark)
    : Palette(p, dark, Appearance::current().accent.value_or(Colors::fromHex(Theme::resolved("system", dark).accent))) {}

}  // namespace qv
