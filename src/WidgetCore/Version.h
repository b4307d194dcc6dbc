#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv::Version {

// The three numbers of a strict "major.minor.patch" text: each part "0" or one to nine digits
// without a leading zero, nothing before or after (not even a line end).
std::optional<std::array<std::uint32_t, 3>> components(std::string_view text);

// Whether `a` is strictly greater than `b`; false when either does not read.
bool newer(std::string_view a, std::string_view b);

}  // namespace qv::Version
