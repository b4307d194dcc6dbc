/*
 * Holds the helpers behind the colour and appearance controls: parsing and printing "#RRGGBB"
 * strings, converting between QColor and Hsb (each part in 0 to 1), mapping a point in a
 * saturation and brightness area to Hsb, and turning the theme, placement, preview size and
 * update-check state into Preferences fields or back. No function here stores state of its own.
 */
#include "Taldorix/Settings/ColorRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Taldorix/Updater/UpdateManager.h"
#include "WidgetCore/Preferences.h"

namespace qv::settings {

// Leading and trailing '#' are stripped; text that is empty, not entirely hex or too long for 64
// bits reads as black. Only the low 24 bits count, so "1FF0000" gives pure red.
QColor colorFromHex(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    while (!text.empty() && text.back() == '#') text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) value = 0;
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

namespace {

// Clamps to 0 to 1 and rounds half away from zero, so 0.5 gives 128.
int byteOf(double part) { return int(std::lround(std::clamp(part, 0.0, 1.0) * 255.0)); }

std::string hexOf(double red, double green, double blue) {
    // Eight chars hold the '#', six hex digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byteOf(red), byteOf(green), byteOf(blue));
    return text;
}

}  // namespace

std::string hexOf(const QColor& color) {
    const QColor rgb = color.toRgb();
    return hexOf(rgb.redF(), rgb.greenF(), rgb.blueF());
}

std::string hexOf(const Hsb& c) {
    // The standard HSB (HSV) to RGB rule.
    const double h = (c.hue >= 1 ? 0 : std::max(0.0, c.hue)) * 6;
    const double s = std::clamp(c.saturation, 0.0, 1.0);
    const double v = std::clamp(c.brightness, 0.0, 1.0);
    const int sector = int(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0: return hexOf(v, t, p);
    case 1: return hexOf(q, v, p);
    case 2: return hexOf(p, v, t);
    case 3: return hexOf(p, q, v);
    case 4: return hexOf(t, p, v);
    default: return hexOf(v, p, q);
    }
}

// Inverse of the rule above: (1, 0, 0) gives hue 0, saturation 1 and brightness 1; any grey gives
// hue 0 and saturation 0.
Hsb hsbOf(const QColor& color) {
    const QColor rgb = color.toRgb();
    const double r = rgb.redF(), g = rgb.greenF(), b = rgb.blueF();
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    const double delta = high - low;
    Hsb c;
    c.brightness = high;
    c.saturation = high > 0 ? delta / high : 0;
    if (delta <= 0) {
        c.hue = 0;
    } else {
        double h = high == r ? (g - b) / delta : high == g ? 2 + (b - r) / delta : 4 + (r - g) / delta;
        h /= 6;
        // The red sector gives a negative hue when blue exceeds green, so it wraps into the top of
        // the range.
        if (h < 0) h += 1;
        c.hue = h;
    }
    return c;
}

std::optional<Hsb> synchronize(std::string_view value, std::string_view fallback) {
    // Only a value that Preferences::validColor accepts gives a result; if that value is empty,
    // the fallback hex is converted instead.
    if (!Preferences::validColor(value)) return std::nullopt;
    return hsbOf(colorFromHex(value.empty() ? fallback : value));
}

Hsb areaPoint(double x, double y, double width, double height, double hue) {
    Hsb c;
    c.hue = hue;
    // X maps to saturation and y maps down to brightness: in a 100 x 100 area, the point (25, 75)
    // gives saturation 0.25 and brightness 0.25. An axis of size zero gives saturation 0 or full
    // brightness.
    c.saturation = width > 0 ? std::max(0.0, std::min(1.0, x / width)) : 0;
    c.brightness = 1 - (height > 0 ? std::max(0.0, std::min(1.0, y / height)) : 0);
    return c;
}

void chooseTheme(Preferences& draft, const std::string& id) {
    // The custom colours are cleared so the chosen preset's own colours apply.
    draft.theme = id;
    draft.background.clear();
    draft.foreground.clear();
    draft.accent.clear();
}

int placement(const Preferences& draft) {
    // Placement index: 0 plain, 1 topmost, 2 desktop top right, 3 desktop bottom right. Any
    // desktopPosition other than "bottom-right" reads as 2.
    if (draft.desktop) return draft.desktopPosition == "bottom-right" ? 3 : 2;
    return draft.topmost ? 1 : 0;
}

void setPlacement(Preferences& draft, int selection) {
    draft.desktop = selection >= 2;
    // Selections below 2 still write "top-right", so choosing a plain placement resets the stored
    // desktop corner.
    draft.desktopPosition = selection == 3 ? "bottom-right" : "top-right";
    draft.topmost = selection == 1;
}

QSizeF widgetPreviewFrame(std::string_view size) {
    // "small" gives 158 x 158, "large" gives 338 x 354, and any other value gives 338 x 158.
    return {size == "small" ? 158.0 : 338.0, size == "large" ? 354.0 : 158.0};
}

// The check stays enabled only while UpdateManager does not report the phase as busy.
bool checkEnabled(UpdatePhase phase) { return !UpdateManager::busy(phase); }

}  // namespace qv::settings
