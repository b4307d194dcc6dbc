/*
 * Turns a Retry-After value into seconds to wait. It tries a plain number first, then an HTTP
 * date, and clamps any result to 0..3600. Numbers are trimmed of tabs and Unicode space
 * separators, then read whole by strtod in a fixed C locale. Dates are parsed strictly, in UTC, by
 * ICU and counted from the moment given. Anything unreadable gives 0.
 */
#include "WidgetCore/RetryDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <locale.h>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>

#include "WidgetCore/Utf8.h"

namespace qv::RetryDelay {
namespace {

constexpr double cap = 3600;

double clamp(double s) { return std::clamp(s, 0.0, cap); }

bool isBlank(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

// Works on decoded scalars so multi-byte space separators are trimmed too. Interior blanks stay,
// so "1 5" later fails.
std::string trimBlanks(std::string_view value) {
    auto cs = utf8::scalars(value);
    std::size_t b = 0, e = cs.size();
    while (b < e && isBlank(cs[b])) ++b;
    while (e > b && isBlank(cs[e - 1])) --e;
    std::string out;
    for (std::size_t i = b; i < e; ++i) out += utf8::fromScalar(cs[i]);
    return out;
}

// The whole text as strtod reads it in the C locale, or nullopt.
std::optional<double> cNumber(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos) return std::nullopt;
    const unsigned char first = static_cast<unsigned char>(text.front());
    // strtod would silently skip leading newlines and other control whitespace that trimBlanks
    // keeps, so such text is rejected here.
    if (first == ' ' || (first >= '\t' && first <= '\r')) return std::nullopt;  // strtod would skip these
    // The C locale whatever the program set (Qt adopts the user's), so "1.5" never needs a comma.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!cLocale) return std::nullopt;
    char* end = nullptr;
    const double v = ::strtod_l(text.c_str(), &end, cLocale);
    // Trailing text fails the whole value: "120s" gives nullopt, "1e2" gives 100.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> httpDate(std::string_view value) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'"),
                                 icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return std::nullopt;
    format.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    format.setLenient(false);
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(value.data(), static_cast<int32_t>(value.size())));
    icu::ParsePosition position(0);
    const UDate millis = format.parse(text, position);
    // The whole text must be consumed, and non-lenient parsing rejects an impossible day or month.
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) return std::nullopt;
    return millis / 1000.0;
}

}  // namespace

double seconds(std::optional<std::string_view> value, Instant now) {
    if (!value) return 0;
    // "7200" gives 3600 and "-5" gives 0. "inf" parses but is not finite, so it falls through to
    // the date parse and ends at 0.
    if (auto n = cNumber(trimBlanks(*value)); n && std::isfinite(*n)) return clamp(*n);
    // The date is parsed from the untrimmed value. A date in the past gives a negative difference,
    // which clamps to 0.
    if (auto date = httpDate(*value)) return clamp(*date - now.unix());
    return 0;
}

}  // namespace qv::RetryDelay
