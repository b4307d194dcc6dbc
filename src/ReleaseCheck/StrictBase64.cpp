/*
 * Decodes Base64 one four-character group at a time, packing the group's 6-bit values into 24 bits
 * and emitting three, two or one bytes as the group carries zero, one or two padding signs.
 */
#include "ReleaseCheck/StrictBase64.h"

namespace qv::release {
namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    // A length that is not a multiple of four fails; an empty text passes and decodes to an empty
    // string.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        int padding = 0;
        unsigned value = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[at + j];
            if (c == '=') {
                // Only the last one or two places of the last group.
                if (!last || j < 2) return std::nullopt;
                ++padding;
                // A padding place still shifts, so the data bits stay at the top: "TQ==" packs to
                // 0x4D0000 and yields the one byte 0x4D.
                value <<= 6;
                continue;
            }
            const int v = sextet(c);
            // padding > 0 refuses a data sign after "=", as in "QQ=A".
            if (v < 0 || padding > 0) return std::nullopt;
            value = (value << 6) | static_cast<unsigned>(v);
        }
        // Bits the padding leaves unused must be zero.
        if ((padding == 1 && (value & 0xff) != 0) || (padding == 2 && (value & 0xffff) != 0)) return std::nullopt;
        out.push_back(static_cast<char>((value >> 16) & 0xff));
        if (padding < 2) out.push_back(static_cast<char>((value >> 8) & 0xff));
        if (padding < 1) out.push_back(static_cast<char>(value & 0xff));
    }
    return out;
}

}  // namespace qv::release
