/*
 * Builds a widget face's ten colours from the theme chosen for the preferences and appearance,
 * with the preferences' background, foreground and accent hex texts, when set, taking the theme's
 * place. A custom background fills all four gradient stops with one colour; only the "system"
 * theme gives background and card distinct end colours, chosen by dark or light.
 */
#include "NativeWidgetsUI/Kit/WidgetColors.h"

#include "NativeWidgetsUI/Kit/Colors.h"
#include "WidgetCore/NativeWidgetDesign.h"
#include "WidgetCore/Preferences.h"

namespace qv {

QColor WidgetColors::color(std::string_view hex) { return Colors::fromHex(hex); }

WidgetColors::WidgetColors(const Preferences& p, bool dark) {
    const Theme theme = NativeWidgetDesign::theme(p, dark);
    const bool system = p.theme == "system";
    // A set background makes face and card flat and alike, whatever the theme.
    if (!p.background.empty()) {
        background = backgroundEnd = card = cardEnd = color(p.background);
    } else {
        background = color(theme.background);
        card = color(theme.card);
        backgroundEnd = system ? color(dark ? "#0D1728" : "#F2F5F9") : background;
        cardEnd = system ? color(dark ? "#19263B" : "#F6F8FB") : card;
    }
    border = color(theme.border);
    foreground = color(p.foreground.empty() ? theme.foreground : p.foreground);
    // With a custom foreground, secondary is that colour at 58 % opacity instead of the theme's.
    secondary = p.foreground.empty() ? color(theme.secondary) : Colors::withOpacity(color(p.foreground), 0.58);
    accent = color(p.accent.empty() ? theme.accent : p.accent);
    positive = color(theme.positive);
    negative = color(theme.negative);
}

}  // namespace qv
