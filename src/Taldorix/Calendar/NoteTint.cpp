/*
 * Maps a colour key to a colour by a linear scan of a five-entry table, parsing the matching hex
 * string on each call.
 */
#include "Taldorix/Calendar/NoteTint.h"

#include <array>
#include <utility>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/Palette.h"

namespace qv {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> tints = {{
    {"teal", "#2D9390"},
    {"blue", "#5085CE"},
    {"gold", "#BA9447"},
    {"rose", "#BF728B"},
    {"violet", "#9275C5"},
}};

}  // namespace

QColor noteTint(std::string_view key, const Palette& palette) {
    for (const auto& [name, hex] : tints)
        if (name == key) return Colors::fromHex(hex);
    // Reached for every key not in the table.
    return palette.accent;
}

}  // namespace qv
