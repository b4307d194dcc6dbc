#pragma once

#include <string>
#include <string_view>

#include <QColor>

namespace qv::Colors {

// "#RRGGBB" (any number of "#" around it, optional "+") to an opaque sRGB colour. Never fails:
// anything that is not a 64-bit hexadecimal number is black; bits above the low 24 are ignored.
QColor fromHex(std::string_view text);
// "#RRGGBB", upper case, components rounded half away from zero; opacity is not written. A
// colour without an sRGB form (an invalid one) answers with `fallback`.
std::string hex(const QColor& color, const QColor& fallback);
// Moved toward `other` by `amount` (not clamped); always opaque.
QColor blended(const QColor& own, const QColor& other, double amount);
// The same colour at an opacity.
QColor withOpacity(QColor color, double opacity);

}  // namespace qv::Colors
