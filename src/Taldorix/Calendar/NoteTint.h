#pragma once

#include <string_view>

#include <QColor>

namespace qv {

struct Palette;

// The colour of a note's colour key: a fixed colour for "teal", "blue", "gold", "rose" and
// "violet" (exact, case-sensitive), the palette's accent for any other key, "" included.
QColor noteTint(std::string_view key, const Palette& palette);

}  // namespace qv
