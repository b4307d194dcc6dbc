// The window's rules as tables: what the result card says for each amount and set of quotes,
// the rate line, the quote time, Copy and Share, the source switch when a pair leaves what
// Bonbast quotes, when "Copied" turns back, and the chooser's search.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Converter/ConverterSupport.h"
#include "Taldorix/Converter/ConverterState.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

using test::quote;
using Rates = std::map<std::string, Rate>;

// This is the default "now" and also test::quote's default quote time, so quotes are zero seconds
// old unless a case moves now.
const Instant observed = Instant::fromUnix(1'700'000'000);  // 01:43:20 on 15 November 2023 in Tehran

// Dates are Gregorian and labels come from the bundled catalog; loading and failed go straight
// into the QuoteState.
ConverterScreen screenOf(const ConverterState& state, const Rates& rates, Language language = Language::english,
                         bool loading = false, bool failed = false, Instant now = observed) {
    return describe(state, QuoteState{rates, loading, failed}, language, "gregorian", now, Resources::catalog());
}

// Every other field keeps its default, which includes the source "vantiro" according to the
// default request key.
ConverterState withAmount(std::string amount, std::string from = "usd-irt", std::string to = "irt") {
    ConverterState s;
    s.amount = std::move(amount);
    s.from = std::move(from);
    s.to = std::move(to);
    return s;
}

// Accepted forms include Persian and Arabic-Indic digits, comma or Persian separators grouping
// three digits, and surrounding spaces. For example, 2.5 × 95000 = 237,500. Empty, negative,
// overflowing, 600-digit, misgrouped and non-numeric input all give the one invalid text.
TEST(ConverterScreen, ReadsEveryKindOfTypedAmount) {
    const Rates rates{{"usd-irt", quote("usd-irt", 95000)}};
    struct Case {
        std::string amount;
        std::string shown;  // the converted amount, or the error text
    };
    const std::string invalid = "Enter a valid nonnegative amount; Persian and English digits are accepted.";
    const std::vector<Case> cases{
        {"1", "95,000"},
        {"۱۰۰", "9,500,000"},
        {"١٠٠", "9,500,000"},
        {"1,000", "95,000,000"},
        {"۱٬۰۰۰", "95,000,000"},
        {"  2.5  ", "237,500"},
        {"0", "0"},
        {"", invalid},
        {"-5", invalid},
        {"1e400", invalid},
        {std::string(600, '1'), invalid},
        {"12,34", invalid},
        {"abc", invalid},
    };
    for (const auto& c : cases) {
        // The trace keeps 20 characters so the 600-digit case stays readable.
        SCOPED_TRACE("amount \"" + c.amount.substr(0, 20) + "\"");
        const ResultFace r = screenOf(withAmount(c.amount), rates).result;
        EXPECT_EQ(r.success ? r.amount : r.error, c.shown);
        if (!r.success) {
            EXPECT_EQ(r.amount, "—");
        }
    }
}

// Every case converts 10^15. A nonpositive or NaN price counts as no quote, and so does 1e300. A
// 1e160 price is usable, but 10^15 × 1e160 = 1e175 is beyond the calculation range.
TEST(ConverterScreen, ExplainsAMissingOrUnusableQuote) {
    const std::string loading = "Loading quotes for this pair…";
    const std::string unavailable = "This pair is unavailable from the selected source; try another source or refresh.";
    const std::string range = "This amount is outside the supported calculation range.";
    struct Case {
        const char* name;
        Rates rates;
        bool loading;
        std::string from;
        std::string text;
    };
    const std::vector<Case> cases{
        {"no quote, loading", {}, true, "usd-irt", loading},
        {"no quote, idle", {}, false, "usd-irt", unavailable},
        {"negative price", {{"usd-irt", quote("usd-irt", -1)}}, false, "usd-irt", unavailable},
        {"zero price", {{"usd-irt", quote("usd-irt", 0)}}, false, "usd-irt", unavailable},
        {"NaN price", {{"usd-irt", quote("usd-irt", std::nan(""))}}, false, "usd-irt", unavailable},
        {"unknown currency, loading", {}, true, "xyz", loading},
        {"unknown currency", {}, false, "xyz", unavailable},
        {"price beyond the decimal range", {{"usd-irt", quote("usd-irt", 1e300)}}, false, "usd-irt", unavailable},
        {"huge price", {{"usd-irt", quote("usd-irt", 1e160)}}, false, "usd-irt", range},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultFace r = screenOf(withAmount("1000000000000000", c.from), c.rates,
                                      Language::english, c.loading).result;
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.amount, "—");
        EXPECT_EQ(r.error, c.text);
    }
}

// The irr value is ten times irt: 95,000 becomes 950,000. For the ounce case, 2000.5 × 95000 =
// 190,047,500 per ounce, and × 2 = 380,095,000. The toman-to-dollar rate is 1/95000 ≈
// 0.0000105263, shown as 0.00001053. The share line keeps the typed amount as typed and names the
// state's source.
TEST(ConverterScreen, ShowsTheRateQuoteTimeAndShareLineInEachLanguage) {
    const Rates rates{{"usd-irt", quote("usd-irt", 95000)}, {"gold-ounce", quote("gold-ounce", 2000.5)}};
    struct Case {
        const char* name;
        ConverterState state;
        Language language;
        Instant now;
        std::string amount, rateLine, quoteTime, share, destination;
        bool stale;
    };
    ConverterState ounce = withAmount("۲", "gold-ounce", "irt");
    ounce.source = "tgju";
    const std::vector<Case> cases{
        {"dollar to toman", withAmount("1"), Language::english, observed, "95,000", "1 USD = 95,000 IRT",
         "Quote time · 2023-11-15 · 01:43:20", "1 USD = 95,000 IRT · vantiro", "Iranian Toman", false},
        {"in Persian", withAmount("1", "usd-irt", "irr"), Language::persian, observed, "۹۵۰٬۰۰۰",
         "۱ USD = ۹۵۰٬۰۰۰ IRR", "زمان نرخ · ۲۰۲۳-۱۱-۱۵ · ۰۱:۴۳:۲۰", "1 USD = ۹۵۰٬۰۰۰ IRR · vantiro", "ریال", false},
        {"typed Persian digits stay as typed", ounce, Language::english, observed, "380,095,000",
         "1 XAU/oz = 190,047,500 IRT", "Quote time · 2023-11-15 · 01:43:20", "۲ XAU/oz = 380,095,000 IRT · tgju",
         "Iranian Toman", false},
        {"past its limit", withAmount("1"), Language::english, observed + 421, "95,000", "1 USD = 95,000 IRT",
         "Older quote · 2023-11-15 · 01:43:20", "1 USD = 95,000 IRT · vantiro", "Iranian Toman", true},
        {"toman to dollar", withAmount("95000", "irt", "usd-irt"), Language::english, observed, "1", "1 IRT = 0.00001053 USD",
         "Quote time · 2023-11-15 · 01:43:20", "95000 IRT = 1 USD · vantiro", "US Dollar", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultFace r = screenOf(c.state, rates, c.language, false, false, c.now).result;
        ASSERT_TRUE(r.success) << r.error;
        EXPECT_EQ(r.amount, c.amount);
        EXPECT_EQ(r.rateLine, c.rateLine);
        EXPECT_EQ(r.quoteTime.value_or(""), c.quoteTime);
        EXPECT_EQ(r.shareText, c.share);
        EXPECT_EQ(r.destination, c.destination);
        EXPECT_EQ(r.stale, c.stale);
    }
}

// An id missing from the catalog shows as its title and has no code. Persian presets use Persian
// digits. Refresh is disabled while loading. sourceIndex 0 matches the default "vantiro" source.
TEST(ConverterScreen, NamesTheCurrencyButtonsPresetsAndRefreshState) {
    ConverterState state = withAmount("1", "usd-irt", "xyz");
    const ConverterScreen fa = screenOf(state, {}, Language::persian, true);
    EXPECT_EQ(fa.from.caption, "از");
    EXPECT_EQ(fa.from.code, "USD");
    EXPECT_EQ(fa.from.accessible, "ارز مبدا · " + fa.from.title);
    EXPECT_EQ(fa.to.title, "xyz") << "an id the list lacks shows as it is";
    EXPECT_EQ(fa.to.code, "");
    EXPECT_EQ(fa.presetLabels, (std::vector<std::string>{"۱", "۱۰۰", "۱۰۰۰"}));
    EXPECT_TRUE(fa.loading);
    EXPECT_FALSE(fa.refreshEnabled);
    const ConverterScreen en = screenOf(state, {}, Language::english);
    EXPECT_EQ(en.from.accessible, "Source currency · US Dollar");
    EXPECT_EQ(en.presetLabels, (std::vector<std::string>{"1", "100", "1000"}));
    EXPECT_TRUE(en.refreshEnabled);
    EXPECT_EQ(en.sourceIndex, 0);
}

// With a failed refresh and copied set, the failure line and Copied label show only beside a
// successful result. An empty amount gives no failure line and an empty share text.
TEST(ConverterScreen, ShowsRefreshFailureAndCopiedLabelOnlyWithAResult) {
    const Rates rates{{"usd-irt", quote("usd-irt", 95000)}};
    ConverterState state = withAmount("1");
    state.copied = true;
    const ResultFace r = screenOf(state, rates, Language::english, false, true).result;
    EXPECT_TRUE(r.refreshFailed);
    EXPECT_EQ(r.copyLabel, "Copied");
    EXPECT_EQ(r.copySymbol, "checkmark");
    const ResultFace none = screenOf(withAmount(""), rates, Language::english, false, true).result;
    EXPECT_FALSE(none.refreshFailed);
    EXPECT_EQ(none.shareText, "");
}

// Starting from eur-irt→irt, choosing gold-ounce, bitcoin, silver-ounce or brent on "bonbast"
// moves to "tgju". usd-irt and eur-irt keep "bonbast", and other sources never switch. Either way
// the chosen side changes and the chooser closes.
TEST(ConverterState, SwitchesBonbastToTgjuOnlyForPairsBonbastDoesNotQuote) {
    struct Case {
        std::string source;
        bool fromSide;
        std::string id;
        std::string after;
    };
    const std::vector<Case> cases{
        {"bonbast", true, "gold-ounce", "tgju"},  {"bonbast", false, "bitcoin", "tgju"},
        {"bonbast", false, "silver-ounce", "tgju"}, {"bonbast", true, "brent", "tgju"},
        {"bonbast", true, "usd-irt", "bonbast"},  {"bonbast", false, "eur-irt", "bonbast"},
        {"vantiro", true, "gold-ounce", "vantiro"}, {"talair", false, "bitcoin", "talair"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " " + c.id);
        ConverterState s = withAmount("1", "eur-irt", "irt");
        s.source = c.source;
        s.chooser = c.fromSide;
        s.choose(c.id, Resources::catalog());
        EXPECT_EQ(s.source, c.after);
        EXPECT_EQ(c.fromSide ? s.from : s.to, c.id);
        EXPECT_FALSE(s.chooser.has_value());
    }
}

// A swap changes both sides, so the same rule runs: a pair Bonbast does not quote moves to
// TGJU however it came about, and one it quotes stays.
TEST(ConverterState, ASwapAppliesTheBonbastRuleLikeAPick) {
    const auto catalog = Resources::catalog();
    ConverterState s = withAmount("1", "usd-irt", "irt");
    s.source = "bonbast";
    s.chooser = true;
    s.choose("gold-ounce", catalog);
    ASSERT_EQ(s.source, "tgju");
    s.setSource("bonbast");
    EXPECT_EQ(s.source, "bonbast") << "picking the source itself is never overruled";
    s.swap(catalog);
    EXPECT_EQ(s.from, "irt");
    EXPECT_EQ(s.to, "gold-ounce");
    EXPECT_EQ(s.source, "tgju");

    ConverterState quoted = withAmount("1", "usd-irt", "eur-irt");
    quoted.source = "bonbast";
    quoted.swap(catalog);
    EXPECT_EQ(quoted.source, "bonbast");
}

// The picker names the outside source as the General tab does.
TEST(ConverterState, NamesEachSourceOneWayInBothLanguages) {
    // The label for each of these ids is the same in both languages.
    for (const Language language : {Language::persian, Language::english}) {
        EXPECT_EQ(sourceOption("talair", language), "TALAIR");
        EXPECT_EQ(sourceOption("bonbast", language), "Bonbast");
        EXPECT_EQ(sourceOption("tgju", language), "TGJU");
    }
}

// setAmount clears copied only when the text changes, and it leaves the request key alone. Swap,
// source and refresh change the key and clear copied. Picking the current id or just opening the
// chooser changes neither.
TEST(ConverterState, CopiedTurnsBackOnEveryChangeOfAmountPairSourceOrRefresh) {
    struct Case {
        const char* name;
        std::function<void(ConverterState&)> change;
        bool copied;
        bool keyChanged;
    };
    const auto catalog = Resources::catalog();
    const std::vector<Case> cases{
        {"amount", [](ConverterState& s) { s.setAmount("5"); }, false, false},
        {"same amount", [](ConverterState& s) { s.setAmount("1"); }, true, false},
        {"swap", [&](ConverterState& s) { s.swap(catalog); }, false, true},
        {"source", [](ConverterState& s) { s.setSource("tgju"); }, false, true},
        {"refresh", [](ConverterState& s) { s.pressRefresh(); }, false, true},
        {"pick another", [&](ConverterState& s) { s.chooser = false; s.choose("eur-irt", catalog); }, false, true},
        {"pick the same", [&](ConverterState& s) { s.chooser = false; s.choose("irt", catalog); }, true, false},
        {"open the chooser", [](ConverterState& s) { s.chooser = true; }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConverterState s;
        s.copied = true;
        // The default state's key is "usd-irt:irt:vantiro:0". pressRefresh changes it while
        // setAmount does not.
        const std::string key = s.requestKey();
        c.change(s);
        EXPECT_EQ(s.copied, c.copied);
        EXPECT_EQ(s.requestKey() != key, c.keyChanged);
    }
    ConverterState s;
    EXPECT_EQ(s.requestKey(), "usd-irt:irt:vantiro:0");
    s.swap(catalog);
    EXPECT_EQ(s.from, "irt");
    EXPECT_EQ(s.to, "usd-irt");
}

// An empty search returns the whole list, starting with irt then irr. Matching works on code (in
// either case), id and English name. Arabic yeh and kaf find the Persian forms, and alef with
// madda finds the plain alef.
TEST(ConverterChooser, FindsCurrenciesByAnyNameCodeOrId) {
    const auto list = CurrencyConverter::currencies(Resources::catalog());
    const auto ids = [&](const std::string& search) {
        std::vector<std::string> out;
        for (const auto& c : chooserResults(list, search)) out.push_back(c.id);
        return out;
    };
    EXPECT_EQ(ids("").size(), list.size());
    EXPECT_EQ(ids("")[0], "irt");
    EXPECT_EQ(ids("")[1], "irr");
    EXPECT_EQ(ids("USD"), (std::vector<std::string>{"usd-irt", "tether"}));  // tether's code is USDT
    EXPECT_EQ(ids("usd-irt"), std::vector<std::string>{"usd-irt"});
    EXPECT_EQ(ids("xau"), std::vector<std::string>{"gold-ounce"});
    EXPECT_EQ(ids("iranian rial"), std::vector<std::string>{"irr"});
    EXPECT_EQ(ids("ريال")[0], "irr") << "Arabic yeh finds the Persian name";
    EXPECT_EQ(ids("ريال"), ids("ریال"));
    EXPECT_EQ(ids("دلار آمريكا"), ids("دلار امریکا"));
    EXPECT_TRUE(ids("no such money").empty());
}

}  // namespace
}  // namespace qv
