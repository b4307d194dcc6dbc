/*
 * Text helpers that read UTF-8 with ICU's byte macros or convert it to ICU strings. They count and
 * split Unicode scalars and grapheme clusters, convert to and from UTF-16, normalise, change case
 * and test or trim white space. Ill-formed byte sequences are not reported except by valid. The
 * other helpers read them as U+FFFD, either through the scalar loops or through ICU's UTF-8
 * conversion. Grapheme counting runs a per-thread break iterator directly over the bytes, while
 * graphemes and prefixGraphemes copy the text into UTF-16 first.
 */
#include "WidgetCore/Utf8.h"

#include <cstdint>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace qv::utf8 {
namespace {

icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toStd(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

bool isNewline(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

bool valid(std::string_view text) {
    int32_t i = 0, n = static_cast<int32_t>(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    while (i < n) {
        UChar32 c;
        // U8_NEXT moves i past one sequence and gives a negative c when the bytes there are
        // ill-formed.
        U8_NEXT(s, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> out;
    int32_t i = 0, n = static_cast<int32_t>(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        // Each ill-formed sequence becomes one U+FFFD, so the count includes the bad spots and
        // stays close to the number of code points.
        out.push_back(c < 0 ? 0xFFFD : static_cast<char32_t>(c));
    }
    return out;
}

std::size_t scalarCount(std::string_view text) { return scalars(text).size(); }

std::string fromScalar(char32_t scalar) {
    char buf[4];
    int32_t len = 0;
    UBool error = false;
    // U8_APPEND sets error for surrogates and values above U+10FFFF, which have no UTF-8 form.
    U8_APPEND(reinterpret_cast<uint8_t*>(buf), len, 4, static_cast<UChar32>(scalar), error);
    if (error) return "\xEF\xBF\xBD";
    return std::string(buf, static_cast<size_t>(len));
}

std::vector<std::string> graphemes(std::string_view text) {
    std::vector<std::string> out;
    icu::UnicodeString u = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // If the iterator cannot be created, the result is an empty list even for non-empty text.
    if (U_FAILURE(status)) return out;
    it->setText(u);
    int32_t start = it->first();
    // Each pair of consecutive boundaries marks one cluster; empty text has only the first
    // boundary, so nothing is added.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        out.push_back(toStd(u.tempSubStringBetween(start, end)));
    return out;
}

namespace {

// The grapheme clusters of `text` counted on the UTF-8 bytes themselves, up to `stop`.
std::size_t countGraphemes(std::string_view text, std::size_t stop) {
    UErrorCode status = U_ZERO_ERROR;
    // One iterator per thread: creating one costs more than counting a short text.
    thread_local std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (!it || U_FAILURE(status)) return 0;
    // Wraps the caller's bytes without copying, so text must stay alive until the utext_close
    // below.
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return 0;
    it->setText(utext, status);
    std::size_t count = 0;
    if (U_SUCCESS(status)) {
        it->first();
        while (count < stop && it->next() != icu::BreakIterator::DONE) ++count;
    }
    // Detach the iterator from the text before the text goes.
    it->setText(icu::UnicodeString());
    utext_close(utext);
    return count;
}

}  // namespace

std::size_t graphemeCount(std::string_view text) { return countGraphemes(text, SIZE_MAX); }

bool fitsGraphemes(std::string_view text, std::size_t limit) {
    // Counting stops at limit + 1, which is enough to tell "too long" apart. SIZE_MAX is handled
    // first because limit + 1 would wrap to zero. Example: limit 140 counts at most 141 clusters
    // and fits when the count is 140 or less.
    return limit == SIZE_MAX || countGraphemes(text, limit + 1) <= limit;
}

std::string prefixGraphemes(std::string_view text, std::size_t count) {
    std::string out;
    std::size_t taken = 0;
    for (auto& g : graphemes(text)) {
        // The post-increment compares before counting, so count 0 gives an empty string and a
        // count past the end gives the whole text.
        if (taken++ == count) break;
        out += g;
    }
    return out;
}

std::u16string toUtf16(std::string_view text) {
    icu::UnicodeString u = toUnicode(text);
    // Copies the UTF-16 units out of the ICU buffer, so the result outlives the temporary string.
    return std::u16string(reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<size_t>(u.length()));
}

std::string fromUtf16(std::u16string_view text) {
    return toStd(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())));
}

std::string nfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    // On any ICU failure the input comes back unchanged rather than empty.
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString out = n->normalize(toUnicode(text), status);
    return U_FAILURE(status) ? std::string(text) : toStd(out);
}

std::string lowercased(std::string_view text) { return toStd(toUnicode(text).toLower(icu::Locale::getRoot())); }
std::string uppercased(std::string_view text) { return toStd(toUnicode(text).toUpper(icu::Locale::getRoot())); }

bool isWhitespace(char32_t c, bool newlines) {
    // With newlines false, line breaks are checked before the White_Space property so they count
    // as non-space.
    if (!newlines && isNewline(c)) return false;
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool isBlank(std::string_view text) {
    int32_t i = 0, n = static_cast<int32_t>(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        // Ill-formed bytes become U+FFFD, which is not white space, so they make the text
        // non-blank. Empty text is blank.
        if (!isWhitespace(c < 0 ? 0xFFFD : static_cast<char32_t>(c))) return false;
    }
    return true;
}

std::string trim(std::string_view text, bool newlines) {
    // Works on scalars and re-encodes them, so ill-formed bytes anywhere in the kept middle come
    // back as U+FFFD rather than as the original bytes.
    auto cs = scalars(text);
    std::size_t b = 0, e = cs.size();
    while (b < e && isWhitespace(cs[b], newlines)) ++b;
    while (e > b && isWhitespace(cs[e - 1], newlines)) --e;
    std::string out;
    for (std::size_t i = b; i < e; ++i) out += fromScalar(cs[i]);
    return out;
}

}  // namespace qv::utf8
