#pragma once

// How long a price card stays: the popupTiming setting. Its text form ("normal", "long",
// "extended") exists only in the settings file.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

enum class PopupDuration : std::uint8_t { normal, longer, extended };

namespace popupDuration {

// The setting's value for a stored code; none for any other text.
constexpr std::optional<PopupDuration> fromCode(std::string_view code) {
    if (code == "normal") return PopupDuration::normal;
    if (code == "long") return PopupDuration::longer;
    if (code == "extended") return PopupDuration::extended;
    return std::nullopt;
}

constexpr std::string_view code(PopupDuration duration) {
    switch (duration) {
    case PopupDuration::longer: return "long";
    case PopupDuration::extended: return "extended";
    case PopupDuration::normal: break;
    }
    return "normal";
}

}  // namespace popupDuration
}  // namespace qv
