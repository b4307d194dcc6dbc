#pragma once

// UTF-8 helpers on ICU: Unicode scalars, user-perceived characters (extended
// grapheme clusters), normalisation and white space.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::utf8 {

bool valid(std::string_view text);
std::size_t scalarCount(std::string_view text);
std::size_t graphemeCount(std::string_view text);
// Whether `text` has at most `limit` user-perceived characters; counts no further than one
// past the limit and makes no copy of the text.
bool fitsGraphemes(std::string_view text, std::size_t limit);
std::vector<std::string> graphemes(std::string_view text);
// The first `count` user-perceived characters.
std::string prefixGraphemes(std::string_view text, std::size_t count);

std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);
std::vector<char32_t> scalars(std::string_view text);
std::string fromScalar(char32_t scalar);

std::string nfc(std::string_view text);
std::string lowercased(std::string_view text);  // locale-independent full case mapping
std::string uppercased(std::string_view text);

// Unicode White_Space at both ends; `newlines` false keeps line breaks (U+000A..U+000D,
// U+0085, U+2028, U+2029) as non-space.
std::string trim(std::string_view text, bool newlines = true);
bool isWhitespace(char32_t scalar, bool newlines = true);
// Nothing but Unicode White_Space (line breaks included): the text trims to empty.
bool isBlank(std::string_view text);

}  // namespace qv::utf8
