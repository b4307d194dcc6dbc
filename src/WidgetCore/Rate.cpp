/*
 * Converts quotes and alert limits between their structs and JSON, and works out from a quote what
 * a card shows: whether it is too old to trust, which price it shows and a dollar text. fromJson
 * and toJson use the same keys, but toJson always writes "is_stale", so a quote read without that
 * key comes back with it set to false. Threshold turns its two limits into crossing and zone
 * answers, and a limit of 0 or below switches that side off.
 */
#include "WidgetCore/Rate.h"

#include <cmath>

#include <unicode/numberformatter.h>

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PriceText.h"

namespace qv {

Rate::Rate(std::string id_, std::optional<double> price_, std::optional<std::string> observedAt_, bool isStale_,
           std::optional<double> changePercent_, std::optional<std::int64_t> staleAfterSeconds_,
           std::optional<double> tomanPrice_)
    : id(std::move(id_)),
      price(price_),
      tomanPrice(tomanPrice_),
      changePercent(changePercent_),
      observedAt(std::move(observedAt_)),
      isStale(isStale_),
      staleAfterSeconds(staleAfterSeconds_) {}

// Absent optional keys stay nullopt. Only is_stale gets a default (false), which is why a round
// trip through toJson can add a key.
Rate Rate::fromJson(const json::Json& v) {
    json::requireObject(v, "rate");
    Rate r;
    r.id = json::requireString(v, "id");
    r.price = json::optionalDouble(v, "price");
    r.tomanPrice = json::optionalDouble(v, "toman_price");
    r.changePercent = json::optionalDouble(v, "change_percent");
    r.observedAt = json::optionalString(v, "observed_at");
    r.isStale = json::optionalBool(v, "is_stale").value_or(false);
    r.staleAfterSeconds = json::optionalInt(v, "stale_after_seconds");
    return r;
}

json::OrderedJson Rate::toJson() const {
    json::OrderedJson o;
    o["id"] = id;
    if (price) o["price"] = *price;
    if (tomanPrice) o["toman_price"] = *tomanPrice;
    if (changePercent) o["change_percent"] = *changePercent;
    if (observedAt) o["observed_at"] = *observedAt;
    o["is_stale"] = isStale;
    if (staleAfterSeconds) o["stale_after_seconds"] = *staleAfterSeconds;
    return o;
}

std::optional<Instant> Rate::date() const {
    if (!observedAt) return std::nullopt;
    return iso8601::parseEither(*observedAt);
}

// Checks run in order, and the first that holds marks the quote stale: an unusable price, a
// missing or unparsable date, the service's own flag, a date in the future, then age. Example: a
// quote observed 400 s ago from "tgju", with no staleAfterSeconds, is fresh because 400 is not
// over 420. From any other source it is stale because 400 > 300.
bool Rate::stale(Instant now, std::string_view source) const {
    if (!price || !std::isfinite(*price) || *price <= 0) return true;
    auto observed = date();
    if (!observed) return true;
    if (isStale) return true;
    // A date more than 60 s after now is treated as stale rather than fresh, so some clock
    // difference is tolerated but a far-future stamp cannot keep a quote alive.
    if (*observed - now > 60) return true;
    double limit = source == "vantiro" || source == "bonbast" || source == "tgju" ? 420 : 300;
    // A staleAfterSeconds of 0 or below is ignored, and the per-source default applies.
    if (staleAfterSeconds && *staleAfterSeconds >= 1) limit = static_cast<double>(*staleAfterSeconds);
    return now - *observed > limit;
}

std::optional<double> Rate::cardPrice() const {
    // For "tether", tomanPrice is the only value used: a bad toman price gives nullopt even if
    // price is valid.
    const auto& value = id == "tether" ? tomanPrice : price;
    if (value && std::isfinite(*value) && *value > 0) return value;
    return std::nullopt;
}

// The formatter is built once and shared, and gives at most six fraction digits in a fixed locale,
// so 1.0000001 renders as "1". A missing, non-finite or non-positive price, or an ICU failure,
// leaves the number empty, and it is shown as an em dash.
std::string Rate::dollarText(Language language) const {
    std::string number;
    if (price && std::isfinite(*price) && *price > 0) {
        using namespace icu::number;
        UErrorCode status = U_ZERO_ERROR;
        static const LocalizedNumberFormatter formatter =
            NumberFormatter::withLocale(icu::Locale("en_US_POSIX")).precision(Precision::maxFraction(6));
        auto formatted = formatter.formatDouble(*price, status);
        icu::UnicodeString text = formatted.toString(status);
        if (U_SUCCESS(status)) text.toUTF8String(number);
    }
    if (number.empty()) number = "\u2014";
    // In Persian, the number's digits pass through PriceText::digits before they are placed in the
    // Persian sentence.
    if (language.isPersian())
        return "\u0647\u0631 \u062A\u062A\u0631 = " + PriceText::digits(number, language) + " \u062F\u0644\u0627\u0631";
    return "1 USDT = " + number + " USD";
}

Threshold Threshold::fromJson(const json::Json& v) {
    json::requireObject(v, "threshold");
    return Threshold{json::requireDouble(v, "above"), json::requireDouble(v, "below")};
}

json::OrderedJson Threshold::toJson() const {
    json::OrderedJson o;
    o["above"] = above;
    o["below"] = below;
    return o;
}

// Only a move into a zone counts. With above = 100, going from 99 to 100 is a crossing, but going
// from 100 to 120 is not, because it was already at the limit.
bool Threshold::crossed(double from, double to) const {
    return (above > 0 && from < above && to >= above) || (below > 0 && from > below && to <= below);
}

// The above side is checked first, so a price that meets both limits gives 1.
int Threshold::zone(double price) const {
    if (above > 0 && price >= above) return 1;
    if (below > 0 && price <= below) return -1;
    return 0;
}

}  // namespace qv
