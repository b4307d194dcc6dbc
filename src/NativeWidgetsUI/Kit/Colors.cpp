/*
 * Converts colours to and from "#RRGGBB" text and derives blended and translucent variants.
 * fromHex parses digit by digit into a 64-bit value and keeps its low 24 bits, while hex works
 * from the float components of the sRGB form.
 */
#include "NativeWidgetsUI/Kit/Colors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace qv::Colors {

QColor fromHex(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    while (!text.empty() && text.back() == '#') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::uint64_t value = 0;
    bool valid = !text.empty();
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // Shifting in another digit would lose high bits once the value exceeds max >> 4, so a
        // 17th digit marks the text invalid; any non-hexadecimal character does too.
        if (digit < 0 || value > (std::numeric_limits<std::uint64_t>::max() >> 4)) {
            valid = false;
            break;
        }
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    if (!valid) value = 0;
    // For example, "#1A2B3C" gives 0x1A2B3C, so red 26, green 43 and blue 60.
    return QColor(int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF));
}

std::string hex(const QColor& color, const QColor& fallback) {
    const QColor rgb = (color.isValid() ? color : fallback).toRgb();
    // This is only reached when the fallback is invalid too.
    if (!rgb.isValid()) return "#000000";
    auto component = [](float c) { return static_cast<int>(std::round(double(c) * 255.0)); };
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", component(rgb.redF()), component(rgb.greenF()),
                  component(rgb.blueF()));
    return text;
}

QColor blended(const QColor& own, const QColor& other, double amount) {
    const QColor a = own.toRgb(), b = other.toRgb();
    auto mix = [amount](float x, float y) { return float(double(x) * (1 - amount) + double(y) * amount); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()), 1.0f);
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

}  // namespace qv::Colors
