#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Asset.h"
#include "WidgetCore/Decimal.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"
#include "WidgetCore/Rate.h"

namespace qv {

// One entry of the converter's currency list.
struct ConversionCurrency {
    std::string id;
    std::string name;  // Persian
    std::string nameEN;
    std::string code;  // shown beside the name

    std::string title(Language language) const;
    bool operator==(const ConversionCurrency&) const = default;
};

struct ConversionResult {
    Decimal amount;
    Decimal ratio;  // one unit of the source in units of the target
    bool stale = false;
    std::optional<Instant> observedAt;  // earliest among the quotes used
    std::vector<Rate> rates;            // the quotes used, in requiredQuotes order
};

class ConversionError : public std::exception {
public:
    enum class Kind { unavailable, invalidAmount, invalidPair, overflow };

    static ConversionError unavailable(std::string id) { return ConversionError(Kind::unavailable, std::move(id)); }
    static ConversionError invalidAmount() { return ConversionError(Kind::invalidAmount); }
    static ConversionError invalidPair() { return ConversionError(Kind::invalidPair); }
    static ConversionError overflow() { return ConversionError(Kind::overflow); }

    Kind kind() const { return kind_; }
    // The asset whose quote was missing or unusable (unavailable only).
    const std::string& id() const { return id_; }
    const char* what() const noexcept override;

    bool operator==(const ConversionError& other) const { return kind_ == other.kind_ && id_ == other.id_; }

private:
    explicit ConversionError(Kind kind, std::string id = {}) : kind_(kind), id_(std::move(id)) {}
    Kind kind_;
    std::string id_;
};

// The converter engine: which quotes a conversion needs, reading the typed amount and
// converting it with decimal arithmetic through the toman, or through the US dollar
// when both sides are quoted in dollars. Pure functions of their arguments; the
// catalog is the caller's (the bundled one or the service's fresher list).
namespace CurrencyConverter {

// Toman and rial, then one entry per catalog asset in catalog order.
std::vector<ConversionCurrency> currencies(const std::vector<Asset>& catalog);

// Ids whose value is taken through the US dollar: the dollar itself, crypto assets of
// the catalog, and the ounce of gold or silver and brent oil.
bool dollarBased(std::string_view id, const std::vector<Asset>& catalog);

// The asset ids whose quotes converting `from` to `to` needs, in order, without repeats.
std::vector<std::string> requiredQuotes(std::string_view from, std::string_view to, const std::vector<Asset>& catalog);

// Persian, Arabic-Indic or ASCII digits, optional thousands separators in groups of
// three, at most 12 fraction digits, 0 to 10^15. Throws invalidAmount.
Decimal parseAmount(std::string_view text);

// Throws ConversionError; checks the amount, then the pair, then each needed quote.
ConversionResult convert(std::string_view amount, std::string_view from, std::string_view to,
                         const std::map<std::string, Rate>& rates, std::string_view source, Instant now,
                         const std::vector<Asset>& catalog);

// Grouped with ",", at most `fractionDigits` fraction digits (half to even), "—" for NaN;
// Persian digits with "٬" and "٫" for "fa".
std::string format(const Decimal& value, Language language, int fractionDigits);

}  // namespace CurrencyConverter
}  // namespace qv
