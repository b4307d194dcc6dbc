/*
 * Parses strict dotted three-part version texts into numbers and compares two of them. newer only
 * trusts texts that parse.
 */
#include "WidgetCore/Version.h"

namespace qv::Version {

std::optional<std::array<std::uint32_t, 3>> components(std::string_view text) {
    std::array<std::uint32_t, 3> parts{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != '.') return std::nullopt;
            ++pos;
        }
        const std::size_t start = pos;
        std::uint32_t value = 0;
        // Reading stops after ten digits so the value cannot overflow. Any part longer than nine
        // digits is then refused by the length check.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 10) {
            value = value * 10 + static_cast<std::uint32_t>(text[pos] - '0');
            ++pos;
        }
        const std::size_t length = pos - start;
        // Example: "1.02.3" fails on the leading zero, "1..3" fails on the empty part, and "1.2.3"
        // gives {1, 2, 3}.
        if (length == 0 || length > 9 || (length > 1 && text[start] == '0')) return std::nullopt;
        parts[i] = value;
    }
    if (pos != text.size()) return std::nullopt;
    return parts;
}

bool newer(std::string_view a, std::string_view b) {
    auto x = components(a), y = components(b);
    // std::array compares element by element, so "1.10.0" is newer than "1.9.9" because 10 > 9 in
    // the second part.
    return x && y && *x > *y;
}

}  // namespace qv::Version
