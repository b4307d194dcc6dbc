/*
 * Implements the converter: it builds the currency list from the catalog, works out which quotes a
 * pair needs, parses a typed amount into a Decimal and converts it. convert calls parseAmount,
 * checks both ids, collects and checks each quote that requiredQuotes names, then takes each
 * side's unit value in toman, or in dollars when both sides are dollar-based, and multiplies the
 * amount by their ratio. format turns a Decimal back into grouped text with Latin or Persian
 * digits.
 */
#include "WidgetCore/CurrencyConverter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "WidgetCore/PersianText.h"
#include "WidgetCore/Utf8.h"

namespace qv {

std::string ConversionCurrency::title(Language language) const { return language.isPersian() ? name : nameEN; }

const char* ConversionError::what() const noexcept {
    switch (kind_) {
        case Kind::unavailable: return "a needed quote is unavailable";
        case Kind::invalidAmount: return "invalid amount";
        case Kind::invalidPair: return "invalid currency pair";
        case Kind::overflow: return "arithmetic overflow";
    }
    return "conversion failed";
}

namespace CurrencyConverter {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 14> assetCodes{{
    {"bitcoin", "BTC"},
    {"ethereum", "ETH"},
    {"tether", "USDT"},
    {"solana", "SOL"},
    {"binancecoin", "BNB"},
    {"ripple", "XRP"},
    {"dogecoin", "DOGE"},
    {"cardano", "ADA"},
    {"gold-18k", "18K/g"},
    {"gold-24k", "24K/g"},
    {"gold-mithqal", "MITHQAL"},
    {"gold-ounce", "XAU/oz"},
    {"silver-ounce", "XAG/oz"},
    {"brent", "BRENT/bbl"},
}};

constexpr double amountLimit = 1e15;
constexpr double futureTolerance = 60;  // seconds a quote may be observed ahead of now

// Ids in the table get its code; any other drops every "-irt" and is uppercased, e.g. "usd-irt"
// gives "USD".
std::string code(const std::string& id) {
    for (const auto& [assetId, assetCode] : assetCodes)
        if (assetId == id) return std::string(assetCode);
    std::string bare = id;
    for (auto at = bare.find("-irt"); at != std::string::npos; at = bare.find("-irt", at)) bare.erase(at, 4);
    return utf8::uppercased(bare);
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty pieces are kept: "1..2" splits into "1", "" and "2", and an empty text gives one empty
// piece, which the callers reject.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}

// Persian and Arabic-Indic digits and the Arabic separators to their ASCII forms.
std::string asciiDigits(std::string_view text) {
    std::string out;
    for (char32_t c : utf8::scalars(text)) {
        // Each digit block is contiguous, so subtracting its first code point gives the digit:
        // U+06F5 becomes '5'.
        if (c >= U'\u06F0' && c <= U'\u06F9') out += static_cast<char>('0' + (c - U'\u06F0'));
        else if (c >= U'\u0660' && c <= U'\u0669') out += static_cast<char>('0' + (c - U'\u0660'));
        else if (c == U'\u066B') out += '.';
        else if (c == U'\u066C') out += ',';
        else out += utf8::fromScalar(c);
    }
    return out;
}

// A quote as a decimal: the double's shortest text, which must be a positive number.
std::optional<Decimal> positiveDecimal(double value) {
    auto decimal = Decimal::fromDouble(value);
    if (!decimal || decimal->isNaN() || decimal->sign() <= 0) return std::nullopt;
    return decimal;
}

bool usablePositive(const std::optional<double>& value) { return value && std::isfinite(*value) && *value > 0; }

}  // namespace

std::vector<ConversionCurrency> currencies(const std::vector<Asset>& catalog) {
    std::vector<ConversionCurrency> list{
        {"irt", "تومان", "Iranian Toman", "IRT"},
        {"irr", "ریال", "Iranian Rial", "IRR"},
    };
    for (const auto& asset : catalog) list.push_back({asset.id, asset.name, asset.nameEN, code(asset.id)});
    return list;
}

bool dollarBased(std::string_view id, const std::vector<Asset>& catalog) {
    // These four are dollar-based whatever the catalog holds; any other id only when the catalog
    // lists it in the crypto category.
    if (id == "usd-irt" || id == "gold-ounce" || id == "silver-ounce" || id == "brent") return true;
    return std::any_of(catalog.begin(), catalog.end(),
                       [&](const Asset& asset) { return asset.id == id && asset.category == "crypto"; });
}

std::vector<std::string> requiredQuotes(std::string_view from, std::string_view to, const std::vector<Asset>& catalog) {
    std::vector<std::string> ids;
    if (from == to) return ids;
    const bool bothDollar = dollarBased(from, catalog) && dollarBased(to, catalog);
    auto append = [&](std::string_view id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.emplace_back(id);
    };
    // E.g. bitcoin to irt needs bitcoin then usd-irt; bitcoin to ethereum, both dollar-based,
    // needs only the two coins; usd-irt to bitcoin needs bitcoin alone.
    for (std::string_view id : {from, to}) {
        if (id == "irt" || id == "irr") continue;
        if (id == "usd-irt" && bothDollar) continue;  // the dollar then counts as 1
        append(id);
        if (id != "usd-irt" && !bothDollar && dollarBased(id, catalog)) append("usd-irt");
    }
    return ids;
}

Decimal parseAmount(std::string_view text) {
    const auto invalid = ConversionError::invalidAmount();
    // The length cap bounds the work before any decoding; text that is not valid UTF-8 is refused
    // outright.
    if (text.size() > 512 || !utf8::valid(text)) throw invalid;
    // After trimming, Persian and Arabic-Indic digits and separators become ASCII, so "۱٬۲۳۴"
    // parses like "1,234".
    const std::string plain = asciiDigits(utf8::trim(text, true));

    const auto parts = split(plain, '.');
    if (parts.size() > 2) throw invalid;
    const std::string_view whole = parts[0];
    if (whole.empty()) throw invalid;
    const auto groups = split(whole, ',');
    std::string normalised;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto group = groups[i];
        if (group.empty() || !allDigits(group)) throw invalid;
        // With separators, the first group has one to three digits and every later group exactly
        // three: "1,234" passes, "12,34" and "1234,567" do not.
        if (groups.size() > 1 && (i == 0 ? group.size() > 3 : group.size() != 3)) throw invalid;
        normalised += group;
    }
    if (parts.size() == 2) {
        const std::string_view fraction = parts[1];
        if (fraction.empty() || fraction.size() > 12 || !allDigits(fraction)) throw invalid;
        normalised += '.';
        normalised += fraction;
    }
    // Bounds the text given to Decimal::parse, including runs of leading zeros that the value
    // limit below would not catch.
    if (normalised.size() > 30) throw invalid;

    auto amount = Decimal::parse(normalised);
    // The limit 10^15 fits an int64 exactly, so the cast loses nothing; an amount equal to the
    // limit is accepted.
    if (!amount || amount->isNaN() || amount->isNegative() || *amount > Decimal(static_cast<std::int64_t>(amountLimit)))
        throw invalid;
    return *amount;
}

ConversionResult convert(std::string_view amountText, std::string_view from, std::string_view to,
                         const std::map<std::string, Rate>& rates, std::string_view source, Instant now,
                         const std::vector<Asset>& catalog) {
    const Decimal amount = parseAmount(amountText);

    const auto list = currencies(catalog);
    for (std::string_view id : {from, to}) {
        if (std::none_of(list.begin(), list.end(), [&](const ConversionCurrency& c) { return c.id == id; }))
            throw ConversionError::invalidPair();
    }

    const bool bothDollar = dollarBased(from, catalog) && dollarBased(to, catalog);
    ConversionResult result;
    std::map<std::string, Decimal, std::less<>> values;
    for (const auto& id : requiredQuotes(from, to, catalog)) {
        const auto unavailable = ConversionError::unavailable(id);
        auto found = rates.find(id);
        // An entry whose Rate carries a different id counts as missing.
        if (found == rates.end() || found->second.id != id) throw unavailable;
        const Rate& rate = found->second;
        if (!usablePositive(rate.price)) throw unavailable;
        auto observed = rate.date();
        // A quote whose date cannot be read, or stamped more than 60 seconds after now, is
        // unavailable.
        if (!observed || *observed - now > futureTolerance) throw unavailable;
        // A toman price is optional, but when present it must be usable, since unitValue may take
        // it instead of the dollar product.
        if (rate.tomanPrice && !usablePositive(rate.tomanPrice)) throw unavailable;
        double value = *rate.price;
        // Toman prices of this source are shown and converted in whole tomans.
        if (source == "talair" && (id == "usd-irt" || !dollarBased(id, catalog))) value = std::floor(value);
        if (!(value > 0)) throw unavailable;
        auto decimal = positiveDecimal(value);
        if (!decimal) throw unavailable;
        values.emplace(id, *decimal);
        result.rates.push_back(rate);
    }

    // The value of one unit of a side, in toman (in dollars when both sides are dollar-based).
    auto unitValue = [&](std::string_view id) -> Decimal {
        // Checked first because requiredQuotes returns nothing for equal ids, so values holds no
        // quote to look up; the ratio is then 1.
        if (from == to) return Decimal(1);
        if (id == "irt") return Decimal(1);
        if (id == "irr") return *Decimal::parse("0.1");
        if (id == "usd-irt" && bothDollar) return Decimal(1);
        auto remembered = values.find(id);
        if (remembered == values.end()) throw ConversionError::unavailable(std::string(id));
        // Toman-quoted assets, the dollar itself, and every asset when both sides are dollar-based
        // use the stored quote as it stands.
        if (!dollarBased(id, catalog) || id == "usd-irt" || bothDollar) return remembered->second;
        const Rate& rate = rates.find(std::string(id))->second;
        // A dollar-based asset's own toman price is preferred over multiplying its dollar price by
        // the dollar rate.
        if (rate.tomanPrice) {
            auto toman = positiveDecimal(*rate.tomanPrice);
            if (!toman) throw ConversionError::unavailable(std::string(id));
            return *toman;
        }
        auto dollar = values.find("usd-irt");
        if (dollar == values.end()) throw ConversionError::unavailable("usd-irt");
        // E.g. a crypto asset at 2.5 dollars with the dollar at 60000 toman is worth 150000 toman.
        auto product = Decimal::multiply(remembered->second, dollar->second);
        if (!product.ok() || product.value.isNaN()) throw ConversionError::overflow();
        return product.value;
    };
    const Decimal fromValue = unitValue(from);
    const Decimal toValue = unitValue(to);

    // One source unit in target units: irt to irr gives 1 / 0.1 = 10.
    auto ratio = Decimal::divide(fromValue, toValue);
    if (!ratio.ok() || ratio.value.isNaN() || !(ratio.value > Decimal())) throw ConversionError::overflow();
    auto converted = Decimal::multiply(amount, ratio.value);
    if (!converted.ok() || converted.value.isNaN()) throw ConversionError::overflow();

    result.amount = converted.value;
    result.ratio = ratio.value;
    for (const auto& rate : result.rates) {
        // The result is stale when any quote used is; observedAt ends as the earliest quote date,
        // and stays empty when no quote was needed.
        result.stale = result.stale || rate.stale(now, source);
        auto observed = rate.date();
        if (!result.observedAt || *observed < *result.observedAt) result.observedAt = observed;
    }
    return result;
}

std::string format(const Decimal& value, Language language, int fractionDigits) {
    if (value.isNaN()) return "—";
    std::string plain = value.rounded(fractionDigits).toString();
    std::string sign;
    if (!plain.empty() && plain[0] == '-') {
        sign = "-";
        plain.erase(0, 1);
    }
    const auto point = plain.find('.');
    const std::string whole = plain.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : plain.substr(point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes before each digit whose count of remaining digits is a multiple of three:
        // "1234567" gives "1,234,567".
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    std::string text = sign + grouped + fraction;
    if (!language.isPersian()) return text;

    std::string persian;
    // The digits are converted first; the ASCII separators are then swapped for the Arabic
    // thousands and decimal signs.
    for (char c : PersianText::digits(text)) {
        if (c == ',') persian += "٬";
        else if (c == '.') persian += "٫";
        else persian += c;
    }
    return persian;
}

}  // namespace CurrencyConverter
}  // namespace qv
