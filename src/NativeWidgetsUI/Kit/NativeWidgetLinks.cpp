/*
 * Builds the deep links of a widget face from a scheme, a host and one query pair,
 * percent-encoding only the value, and provides the matching decoder. percentEncode and
 * percentDecode round-trip any byte string.
 */
#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"

#include "WidgetCore/IranianCalendar.h"

namespace qv::NativeWidgetLinks {
namespace {

std::string link(std::string_view host, std::string_view key, std::string_view value) {
    // The host and key are literals here and go in unencoded.
    return "quillaven://" + std::string(host) + "?" + std::string(key) + "=" + percentEncode(value);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string calendar(Instant date) { return link("calendar", "date", IranianCalendar::key(date)); }
std::string note(std::string_view id) { return link("note", "id", id); }
std::string rate(std::string_view id) { return link("history", "id", id); }

std::string percentEncode(std::string_view value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        // Treating the byte as unsigned lets UTF-8 bytes above 0x7F index the digit table
        // correctly, so "é" (C3 A9) becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            // A "+" is copied as is and is not turned into a space.
            out += text[i];
            continue;
        }
        // Two characters must follow the "%": "%4" at the end fails, while "%41" gives "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return out;
}

}  // namespace qv::NativeWidgetLinks
