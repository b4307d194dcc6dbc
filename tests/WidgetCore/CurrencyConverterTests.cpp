/*
 * Tests check the currency converter from end to end: listing the currencies a user can pick,
 * naming the market quotes a pair needs, parsing typed amounts, converting through the toman or
 * the dollar with 38-digit decimal arithmetic, and formatting results. Helpers build a fixed
 * eight-asset catalog, quotes observed one minute before a fixed conversion moment, and maps keyed
 * by quote id. Errors are caught as ConversionError values, so each case can compare the exact
 * kind and the asset it names. One test pins the order of checks: amount, then pair, then quotes,
 * then arithmetic.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "WidgetCore/CurrencyConverter.h"
#include "WidgetCore/Iso8601.h"

using namespace qv;
using Kind = ConversionError::Kind;
namespace CC = CurrencyConverter;

namespace {

// Every test asset is priced in toman. Only the id and category vary, and the category decides how
// a conversion is routed.
Asset asset(std::string id, std::string category) {
    return Asset{id, "نام " + id, "Name " + id, "تومان", "toman", std::move(category)};
}

const std::vector<Asset> catalog{
    asset("usd-irt", "currency"), asset("eur-irt", "currency"), asset("gold-18k", "gold"),
    asset("gold-ounce", "gold"),  asset("bitcoin", "crypto"),    asset("ethereum", "crypto"),
    asset("tether", "crypto"),    asset("coin-emami", "coin"),
};

// The conversion moment, one minute after the default observation time, so default quotes are
// fresh and not ahead of now.
const Instant moment = *iso8601::parse("2025-03-20T10:06:00Z", false);

// Builds a quote with a dollar price and an optional toman price. The default observed time is 60
// s before moment, and the remaining fields are left false or empty.
Rate quote(std::string id, std::optional<double> price, std::optional<double> toman = std::nullopt,
           std::optional<std::string> observed = "2025-03-20T10:05:00Z") {
    return Rate(id, price, std::move(observed), false, std::nullopt, std::nullopt, toman);
}

// Keys each quote by its own id. Tests that need a mismatched key build the map by hand instead.
std::map<std::string, Rate> market(std::initializer_list<Rate> quotes) {
    std::map<std::string, Rate> map;
    for (const auto& q : quotes) map.emplace(q.id, q);
    return map;
}

// Dereferences the parse result unchecked, so every literal passed here must be a valid decimal.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// The error a call throws, or nothing.
std::optional<ConversionError> failure(const std::function<void()>& call) {
    // Lets a test inspect the returned value inside the call and also check afterwards whether the
    // call threw.
    try {
        call();
    } catch (const ConversionError& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace

TEST(CurrencyConverter, ListsTomanAndRialThenTheCatalog) {
    auto list = CC::currencies(catalog);
    // Toman and rial come first, then one entry per catalog asset in catalog order.
    ASSERT_EQ(list.size(), 2 + catalog.size());
    EXPECT_EQ(list[0], (ConversionCurrency{"irt", "تومان", "Iranian Toman", "IRT"}));
    EXPECT_EQ(list[1], (ConversionCurrency{"irr", "ریال", "Iranian Rial", "IRR"}));
    EXPECT_EQ(list[1].title(Language::persian), "ریال");
    EXPECT_EQ(list[1].title(Language::english), "Iranian Rial");
    const std::map<std::string, std::string> codes{{"usd-irt", "USD"},     {"eur-irt", "EUR"},   {"gold-18k", "18K/g"},
                                                   {"gold-ounce", "XAU/oz"}, {"bitcoin", "BTC"}, {"tether", "USDT"},
                                                   {"coin-emami", "COIN-EMAMI"}};
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        EXPECT_EQ(list[i + 2].id, catalog[i].id);
        EXPECT_EQ(list[i + 2].name, catalog[i].name);
        if (codes.contains(catalog[i].id)) {
            EXPECT_EQ(list[i + 2].code, codes.at(catalog[i].id));
        }
    }
    // An id outside the catalog, with an unknown category, still gets a code derived from its id:
    // "us-irtd" yields "USD".
    EXPECT_EQ(CC::currencies({asset("us-irtd", "x")})[2].code, "USD");
}

TEST(CurrencyConverter, RequiredQuotes) {
    using Ids = std::vector<std::string>;
    struct Case { const char* from; const char* to; Ids ids; };
    // Each case lists the quotes the conversion reads, in the expected order. Toman, rial and
    // same-asset pairs need none. Dollar-priced assets pull in usd-irt to reach the toman, unless
    // the other side is usd-irt itself.
    const Case cases[] = {
        {"usd-irt", "irt", {"usd-irt"}},
        {"bitcoin", "irt", {"bitcoin", "usd-irt"}},
        {"irt", "bitcoin", {"bitcoin", "usd-irt"}},
        {"gold-18k", "bitcoin", {"gold-18k", "bitcoin", "usd-irt"}},
        {"gold-ounce", "gold-18k", {"gold-ounce", "usd-irt", "gold-18k"}},
        {"bitcoin", "ethereum", {"bitcoin", "ethereum"}},
        {"usd-irt", "bitcoin", {"bitcoin"}},
        {"irt", "irr", {}},
        {"bitcoin", "bitcoin", {}},
        {"eur-irt", "gold-18k", {"eur-irt", "gold-18k"}},
        {"silver-ounce", "irr", {"silver-ounce", "usd-irt"}},  // dollar-based without being in the catalog
    };
    for (const auto& c : cases) EXPECT_EQ(CC::requiredQuotes(c.from, c.to, catalog), c.ids) << c.from << " " << c.to;
}

TEST(CurrencyConverter, ParsesAmounts) {
    struct Case { std::string text; const char* value; };  // nullptr: invalidAmount
    // Cases cover Persian and Arabic-Indic digits with their own separators, and grouping in
    // threes only. They also pin at most 10^15 and 12 fraction digits, no signs, exponents or
    // inner spaces, and a 512-byte cap on the raw text.
    const Case cases[] = {
        {"۱۲٬۳۴۵٫۵", "12345.5"},
        {"12,345.5", "12345.5"},
        {"١٠٠", "100"},
        {"1000000", "1000000"},
        {"  42\n", "42"},
        {"0", "0"},
        {"007", "7"},
        {"1,000,000", "1000000"},
        {"0.123456789012", "0.123456789012"},
        {"1000000000000000", "1000000000000000"},
        {"999,999,999,999,999.999999999999", "999999999999999.999999999999"},
        {"1000000000000000.000000000001", nullptr},
        {"1000000000000001", nullptr},
        {"0.1234567890123", nullptr},
        {"1,0000", nullptr},
        {"12,34", nullptr},
        {",123", nullptr},
        {"1,,000", nullptr},
        {"1234,567", nullptr},
        {"12.", nullptr},
        {".5", nullptr},
        {"1.2.3", nullptr},
        {"-5", nullptr},
        {"+5", nullptr},
        {"1e5", nullptr},
        {"1 000", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"1.5,0", nullptr},
        {"00000000000000000000000000000001", nullptr},  // over 30 characters
        {std::string(509, ' ') + "1" + "  ", "1"},
        {std::string(510, ' ') + "1" + "  ", nullptr},  // 513 bytes, mostly white space
        {"\xff", nullptr},
    };
    for (const auto& c : cases) {
        // The expected value is checked inside the call, so a wrong value is reported even when
        // nothing was thrown.
        auto error = failure([&] {
            auto value = CC::parseAmount(c.text);
            if (c.value) {
                EXPECT_EQ(value, dec(c.value)) << c.text;
            }
        });
        if (c.value) {
            EXPECT_FALSE(error) << c.text;
        } else {
            EXPECT_EQ(error, ConversionError::invalidAmount()) << c.text;
        }
    }
}

TEST(CurrencyConverter, ConvertsThroughTheTomanOrTheDollar) {
    // Worked cases: 65000.5 × 60000 is 3,900,030,000 toman per bitcoin, and times 0.5 that gives
    // 1,950,015,000. For gold, 2000 × 50000 is 100,000,000 toman per ounce, which divided by
    // 4,000,000 per gram gives 25.
    struct Case {
        const char* name;
        const char* amount;
        const char* from;
        const char* to;
        std::map<std::string, Rate> rates;
        const char* source;
        const char* ratio;
        const char* result;
        std::size_t quotes;
    };
    // One source floors the dollar quote, so 1000.7 becomes 1000; the others keep it. When a
    // crypto asset has a toman price, that price is used directly rather than its dollar price
    // times usd-irt. Rial to dollar: 1,000,000 rial is 100,000 toman, and dividing by 100,000
    // gives 1, so the ratio is 0.000001.
    const Case cases[] = {
        {"toman to rial", "1", "irt", "irr", {}, "vantiro", "10", "10", 0},
        {"same currency", "5", "bitcoin", "bitcoin", {}, "vantiro", "1", "5", 0},
        {"talair floors the dollar", "2", "usd-irt", "irt", market({quote("usd-irt", 1000.7)}), "talair", "1000", "2000", 1},
        {"other sources keep it", "2", "usd-irt", "irt", market({quote("usd-irt", 1000.7)}), "bonbast", "1000.7", "2001.4", 1},
        {"toman price of a crypto asset", "1", "bitcoin", "irt",
         market({quote("bitcoin", 65000.5, 3900000000.7), quote("usd-irt", 60000.9)}), "talair", "3900000000.7",
         "3900000000.7", 2},
        {"dollar price times the dollar", "0.5", "bitcoin", "irt",
         market({quote("bitcoin", 65000.5), quote("usd-irt", 60000)}), "vantiro", "3900030000", "1950015000", 2},
        {"two dollar-based assets", "3", "bitcoin", "ethereum",
         market({quote("bitcoin", 65000), quote("ethereum", 3250)}), "vantiro", "20", "60", 2},
        {"dollar to a crypto asset", "130", "usd-irt", "bitcoin", market({quote("bitcoin", 65000)}), "vantiro",
         "0.000015384615384615384615384615384615384615", "0.002", 1},  // the product is a tie, to even
        {"rial to the dollar", "1,000,000", "irr", "usd-irt", market({quote("usd-irt", 100000)}), "vantiro",
         "0.000001", "1", 1},
        {"thirds round half to even", "1", "irt", "eur-irt", market({quote("eur-irt", 3)}), "vantiro",
         "0.33333333333333333333333333333333333333", "0.33333333333333333333333333333333333333", 1},
        {"ounce through the dollar to gold", "1", "gold-ounce", "gold-18k",
         market({quote("gold-ounce", 2000), quote("usd-irt", 50000), quote("gold-18k", 4000000)}), "vantiro", "25",
         "25", 3},
        {"a zero amount", "0", "usd-irt", "irt", market({quote("usd-irt", 1000)}), "vantiro", "1000", "0", 1},
        {"a price beyond 2^53 keeps its shortest digits", "2", "eur-irt", "irt",
         market({quote("eur-irt", 1.2345678901234567e19)}), "vantiro", "12345678901234567000", "24691357802469134000", 1},
    };
    for (const auto& c : cases) {
        auto error = failure([&] {
            // Dollars to bitcoin: the ratio 1/65000 is rounded to 38 digits, and 130 times it
            // lands exactly on a half, which rounds to even as 0.002.
            auto got = CC::convert(c.amount, c.from, c.to, c.rates, c.source, moment, catalog);
            EXPECT_EQ(got.ratio, dec(c.ratio)) << c.name << ": " << got.ratio;
            EXPECT_EQ(got.amount, dec(c.result)) << c.name << ": " << got.amount;
            EXPECT_EQ(got.rates.size(), c.quotes) << c.name;
            EXPECT_EQ(got.observedAt.has_value(), c.quotes > 0) << c.name;
            // None of these quotes is flagged stale or older than its source's limit.
            EXPECT_FALSE(got.stale) << c.name;
        });
        // what() is printed only when an error was thrown, since the optional is empty otherwise.
        EXPECT_FALSE(error) << c.name << ": " << (error ? error->what() : "");
    }
}

TEST(CurrencyConverter, UnusableQuotesNameTheirAsset) {
    const auto usd = quote("usd-irt", 60000);
    struct Case { const char* name; const char* from; std::map<std::string, Rate> rates; const char* source; ConversionError error; };
    // Each unusable quote is reported as unavailable, naming the asset whose quote was wanted
    // rather than the id stored in the quote. For example, 10:07:01 is 61 s after the 10:06
    // moment, and 0.4 floors to 0 under the flooring source. With two bad quotes, bitcoin is
    // checked before usd-irt.
    const Case cases[] = {
        {"missing", "eur-irt", {}, "vantiro", ConversionError::unavailable("eur-irt")},
        {"filed under another id", "eur-irt", {{"eur-irt", quote("usd-irt", 70000)}}, "vantiro",
         ConversionError::unavailable("eur-irt")},
        {"no price", "eur-irt", market({quote("eur-irt", std::nullopt)}), "vantiro", ConversionError::unavailable("eur-irt")},
        {"zero price", "eur-irt", market({quote("eur-irt", 0)}), "vantiro", ConversionError::unavailable("eur-irt")},
        {"no time", "eur-irt", market({quote("eur-irt", 70000, std::nullopt, std::nullopt)}), "vantiro",
         ConversionError::unavailable("eur-irt")},
        {"unreadable time", "eur-irt", market({quote("eur-irt", 70000, std::nullopt, "2025-03-20 10:05")}), "vantiro",
         ConversionError::unavailable("eur-irt")},
        {"61 s ahead", "eur-irt", market({quote("eur-irt", 70000, std::nullopt, "2025-03-20T10:07:01Z")}), "vantiro",
         ConversionError::unavailable("eur-irt")},
        {"zero toman price", "eur-irt", market({quote("eur-irt", 70000, 0.0)}), "vantiro",
         ConversionError::unavailable("eur-irt")},
        {"floored to zero", "eur-irt", market({quote("eur-irt", 0.4)}), "talair", ConversionError::unavailable("eur-irt")},
        {"toman price but no dollar", "bitcoin", market({quote("bitcoin", 65000, 3.9e9)}), "vantiro",
         ConversionError::unavailable("usd-irt")},
        {"the first unusable quote wins", "bitcoin", market({quote("bitcoin", 0), quote("usd-irt", 0)}), "vantiro",
         ConversionError::unavailable("bitcoin")},
        {"too large for a decimal", "eur-irt", market({quote("eur-irt", 1e200)}), "vantiro",
         ConversionError::unavailable("eur-irt")},
    };
    for (const auto& c : cases) {
        // Every case converts one unit into toman, so only the quotes for the from side are read.
        auto error = failure([&] { CC::convert("1", c.from, "irt", c.rates, c.source, moment, catalog); });
        EXPECT_EQ(error, c.error) << c.name;
    }
    // 60 s ahead is still usable; a stale quote converts and says so.
    EXPECT_FALSE(failure([&] {
        CC::convert("1", "eur-irt", "irt", market({quote("eur-irt", 7, std::nullopt, "2025-03-20T10:07:00Z")}), "vantiro",
                    moment, catalog);
    }));
    auto old = quote("eur-irt", 70000);
    old.isStale = true;
    // A quote flagged stale still converts, and the flag carries through to the result.
    EXPECT_TRUE(CC::convert("1", "eur-irt", "irt", market({old}), "vantiro", moment, catalog).stale);
}

TEST(CurrencyConverter, ChecksAmountThenPairThenQuotesThenArithmetic) {
    // Prices near the top of the decimal range let otherwise valid inputs overflow or underflow in
    // the arithmetic step.
    const auto rates = market({quote("usd-irt", 1e150), quote("eur-irt", 1e160)});
    struct Case { const char* amount; const char* from; const char* to; std::map<std::string, Rate> rates; ConversionError error; };
    // An unparsable amount wins over a bad pair, and a bad pair wins over missing quotes.
    // Overflow: 10^15 × 10^150 toman × 10 rial per toman is 10^166, past the 10^164 maximum.
    // Underflow: 1/(10 × 10^160) = 10^-161 is below 10^-128.
    const Case cases[] = {
        {"x", "nope", "irt", {}, ConversionError::invalidAmount()},
        {"1", "nope", "irt", {}, ConversionError::invalidPair()},
        {"1", "irt", "nope", {}, ConversionError::invalidPair()},
        {"1", "usd-irt", "nope", {}, ConversionError::invalidPair()},
        {"1", "usd-irt", "irt", {}, ConversionError::unavailable("usd-irt")},
        {"1000000000000000", "usd-irt", "irr", rates, ConversionError::overflow()},  // 10^166
        {"1", "irr", "eur-irt", rates, ConversionError::overflow()},                // ratio 10^-161 underflows
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure([&] { CC::convert(c.amount, c.from, c.to, c.rates, "vantiro", moment, catalog); }), c.error)
            << c.amount << " " << c.from << " " << c.to;
}

TEST(CurrencyConverter, ObservedAtIsTheEarliestQuote) {
    // The quotes are observed at 10:05, 10:00 and 10:03, and observedAt takes the oldest, 10:00.
    auto result = CC::convert("1", "gold-18k", "bitcoin",
                              market({quote("gold-18k", 4000000, std::nullopt, "2025-03-20T10:05:00Z"),
                                      quote("bitcoin", 65000, std::nullopt, "2025-03-20T10:00:00Z"),
                                      quote("usd-irt", 60000, std::nullopt, "2025-03-20T10:03:00Z")}),
                              "talair", moment, catalog);
    EXPECT_EQ(result.observedAt, iso8601::parse("2025-03-20T10:00:00Z", false));
    ASSERT_EQ(result.rates.size(), 3u);
    // rates keeps the order of requiredQuotes, not time order.
    EXPECT_EQ(result.rates[0].id, "gold-18k");
    EXPECT_EQ(result.rates[1].id, "bitcoin");
    EXPECT_EQ(result.rates[2].id, "usd-irt");
    EXPECT_TRUE(result.stale);  // bitcoin's quote is six minutes old, over this source's 300 s
}

TEST(CurrencyConverter, FormatsDecimals) {
    struct Case { const char* value; Language language; int digits; const char* text; };
    // Rounding is half to even at the requested digits, and trailing zeros are dropped. Grouping
    // uses the language's own digits and separators, and a negative value keeps its sign.
    const Case cases[] = {
        {"1234567.891", Language::english, 2, "1,234,567.89"},
        {"1234567.891", Language::persian, 2, "۱٬۲۳۴٬۵۶۷٫۸۹"},
        {"2.5", Language::english, 0, "2"},
        {"3.5", Language::english, 0, "4"},
        {"0.125", Language::english, 2, "0.12"},
        {"0", Language::english, 8, "0"},
        {"100", Language::english, 8, "100"},
        {"999.999", Language::english, 2, "1,000"},
        {"123456789012", Language::english, 8, "123,456,789,012"},
        {"0.00000001", Language::english, 8, "0.00000001"},
        {"0.000000004", Language::english, 8, "0"},
        {"-1234.5", Language::english, 8, "-1,234.5"},
        {"0.33333333333333333333333333333333333333", Language::persian, 8, "۰٫۳۳۳۳۳۳۳۳"},
    };
    for (const auto& c : cases) EXPECT_EQ(CC::format(dec(c.value), c.language, c.digits), c.text) << c.value;
    // NaN is formatted as a dash rather than as digits.
    EXPECT_EQ(CC::format(Decimal::nan(), Language::english, 8), "—");
}
