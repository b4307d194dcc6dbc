#include "WidgetCore/PersianText.h"

#include <algorithm>

#include "WidgetCore/Utf8.h"

namespace qv::PersianText {
namespace {

const char* const kHeh = "\u0647";
const char* const kZwnj = "\u200C";
const char* const kZwj = "\u200D";

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A grapheme without the joiners that may trail it: a zero-width non-joiner after a letter
// is part of that letter's cluster, yet it does not change which letter it is.
std::string_view withoutJoiners(std::string_view g) {
    while (endsWith(g, kZwnj) || endsWith(g, kZwj)) g.remove_suffix(3);
    return g;
}

// The search folding: one table, code point by code point, on lower-cased NFC text.
std::string searchForm(std::string_view text) {
    std::string out;
    for (char32_t c : utf8::scalars(utf8::lowercased(utf8::nfc(text)))) {
        switch (c) {
        case U'\u064A': out += "\u06CC"; break;  // Arabic yeh → Farsi yeh
        case U'\u0643': out += "\u06A9"; break;  // Arabic kaf → keheh
        case U'\u0622': out += "\u0627"; break;  // alef with madda → alef
        case U'\u200C':                          // zero-width non-joiner
        case U'\u0640': break;                   // tatweel
        default: out += utf8::fromScalar(c);
        }
    }
    return out;
}

// Byte offsets where user-perceived characters begin, and the end.
std::vector<size_t> graphemeBoundaries(std::string_view text) {
    std::vector<size_t> bounds{0};
    for (const std::string& g : utf8::graphemes(text)) bounds.push_back(bounds.back() + g.size());
    return bounds;
}

bool containsWhole(std::string_view haystack, const std::vector<size_t>& bounds, std::string_view word) {
    if (word.empty()) return true;
    auto isBound = [&](size_t at) { return std::binary_search(bounds.begin(), bounds.end(), at); };
    for (size_t at = haystack.find(word); at != std::string_view::npos; at = haystack.find(word, at + 1))
        if (isBound(at) && isBound(at + word.size())) return true;
    return false;
}

}  // namespace

std::string digits(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    // Plain ASCII has no marks that could join a digit, so every digit stands alone.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                out += "\xDB";
                out += static_cast<char>(0xB0 + (c - '0'));
            } else {
                out += c;
            }
        }
        return out;
    }
    for (const std::string& g : utf8::graphemes(text)) {
        if (g.size() == 1 && g[0] >= '0' && g[0] <= '9') {
            out += "\xDB";  // U+06F0..U+06F9 are DB B0..DB B9
            out += static_cast<char>(0xB0 + (g[0] - '0'));
        } else {
            out += g;
        }
    }
    return out;
}

std::string clean(std::string_view text) {
    // Both forms hold U+0654 or U+06C0 in any spelling; most texts have neither.
    if (text.find("\u0654") == std::string_view::npos && text.find("\u06C0") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (const std::string& g : utf8::graphemes(text)) {
        std::string_view letter = withoutJoiners(g);
        std::string composed = utf8::nfc(letter);
        if (composed == "\u0647\u0654" || composed == "\u06C0") {
            out += kHeh;
            out += g.substr(letter.size());
        } else {
            out += g;
        }
    }
    return out;
}

bool matches(std::string_view query, const std::vector<std::string>& fields) {
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) joined += ' ';
        joined += fields[i];
    }
    const std::string haystack = searchForm(joined);
    const std::vector<size_t> bounds = graphemeBoundaries(haystack);

    std::string word;
    auto wordFound = [&] {
        bool found = word.empty() || containsWhole(haystack, bounds, searchForm(word));
        word.clear();
        return found;
    };
    for (char32_t c : utf8::scalars(query)) {
        if (!utf8::isWhitespace(c)) {
            word += utf8::fromScalar(c);
        } else if (!wordFound()) {
            return false;
        }
    }
    return wordFound();
}

}  // namespace qv::PersianText
