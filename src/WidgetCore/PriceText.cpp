/*
 * Turns optional prices and percentages into display text through one shared ICU formatter, then
 * swaps in Persian digits when the language asks for them. A missing, non-finite or negative price
 * prints as a dash. quote() and percent() wrap format(): quote() adds flooring for one source, and
 * percent() adds a direction prefix.
 */
#include "WidgetCore/PriceText.h"

#include <cmath>

#include <unicode/numberformatter.h>

#include "WidgetCore/Asset.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/Utf8.h"

namespace qv::PriceText {
namespace {

const char* const kDash = "\u2014";

bool usable(std::optional<double> v) { return v && std::isfinite(*v) && *v >= 0; }

}  // namespace

std::string digits(std::string_view text, Language language) {
    return language.isPersian() ? PersianText::digits(text) : std::string(text);
}

std::string format(std::optional<double> value, Language language) {
    if (!usable(value)) return kDash;
    using namespace icu::number;
    // ICU rounds the shortest decimal form of the double, so 2.675 gives 2.68. A localized
    // formatter is immutable and thread-safe, so one serves every call.
    static const LocalizedNumberFormatter formatter = NumberFormatter::withLocale(icu::Locale("en_US_POSIX"))
                                                          .precision(Precision::maxFraction(2))
                                                          .roundingMode(UNUM_ROUND_HALFEVEN)
                                                          .grouping(UNUM_GROUPING_ON_ALIGNED);
    UErrorCode status = U_ZERO_ERROR;
    // usable() lets -0.0 through, so it is mapped to 0.0 here.
    auto formatted = formatter.formatDouble(*value == 0 ? 0.0 : *value, status);  // no "-0"
    icu::UnicodeString u = formatted.toString(status);
    std::string text;
    if (U_SUCCESS(status)) u.toUTF8String(text);
    // A failed ICU call leaves text empty, which yields the dash.
    if (text.empty()) text = kDash;
    return digits(text, language);
}

std::string quote(std::optional<double> value, const Asset* asset, std::string_view source,
                  Language language) {
    if (!usable(value)) return kDash;
    double v = *value;
    // For this one source, assets whose English unit starts with "toman", in any case, drop their
    // fraction, so 1234.9 shows as 1,234.
    if (source == "talair" && asset && utf8::lowercased(asset->unitEN).rfind("toman", 0) == 0) v = std::floor(v);
    return format(v, language);
}

std::string percent(std::optional<double> value, Language language) {
    if (!value || !std::isfinite(*value)) return kDash;
    // The magnitude is formatted because format() rejects negatives. The sign goes into the
    // prefix: one for positive, another for negative, none for zero.
    std::string prefix = *value > 0 ? "\u2197 " : *value < 0 ? "\u2198 " : "";
    return prefix + format(std::fabs(*value), language) + "%";
}

std::string cardUnit(const Asset* asset, Language language) {
    if (!asset) return {};
    // The tether asset uses a fixed unit text instead of its own short unit.
    if (asset->id == "tether") return language.isPersian() ? "\u062A\u0648\u0645\u0627\u0646" : "toman";
    return asset->shortUnit(language);
}

}  // namespace qv::PriceText
