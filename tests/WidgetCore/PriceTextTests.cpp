/*
 * Checks how PriceText turns numbers into display text with English or Persian digits: grouped and
 * rounded prices, prices floored for one source, signed percentages with arrows, digit replacement
 * and the unit shown on a card. Every invalid value (missing, negative, infinite or NaN) is
 * expected to come out as the same dash in both languages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WidgetCore/Asset.h"
#include "WidgetCore/PriceText.h"

using namespace qv;

TEST(PriceText, FormatRoundsHalfEvenOnTheShortestForm) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { std::optional<double> value; const char* en; const char* fa; };
    // Rounding works on the shortest decimal form, half to even: 2.675 has an odd 7 before the 5
    // and rounds up to 2.68, while 2.665 and 0.125 end on an even digit and stay at 2.66 and 0.12.
    // 999.999 carries into a new thousands group as 1,000, and trailing zeros are dropped.
    const Case cases[] = {
        {1234567.891, "1,234,567.89", "۱,۲۳۴,۵۶۷.۸۹"},
        {2.675, "2.68", "۲.۶۸"},
        {2.665, "2.66", "۲.۶۶"},
        {0.125, "0.12", "۰.۱۲"},
        {0.135, "0.14", "۰.۱۴"},
        {2.5, "2.5", "۲.۵"},
        {0.0, "0", "۰"},
        {-0.0, "0", "۰"},
        {100.0, "100", "۱۰۰"},
        {999.999, "1,000", "۱,۰۰۰"},
        {1234567890123.0, "1,234,567,890,123", "۱,۲۳۴,۵۶۷,۸۹۰,۱۲۳"},
        {-1.0, "—", "—"},
        {std::nullopt, "—", "—"},
        {inf, "—", "—"},
        {std::nan(""), "—", "—"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PriceText::format(c.value, Language::english), c.en);
        EXPECT_EQ(PriceText::format(c.value, Language::persian), c.fa);
    }
}

TEST(PriceText, QuoteFloorsTomanPricesOfTalairOnly) {
    Asset toman{"gold-18k", "", "", "", "Toman per gram", "gold"};
    Asset dollar{"ounce", "", "", "", "USD per ounce", "metal"};
    // Only a Toman-priced asset from the talair source is floored, 12345.9 to 12,345; another
    // source, a USD unit or no asset keep the decimal, and a negative price still gives the dash.
    EXPECT_EQ(PriceText::quote(12345.9, &toman, "talair", Language::english), "12,345");
    EXPECT_EQ(PriceText::quote(12345.9, &toman, "vantiro", Language::english), "12,345.9");
    EXPECT_EQ(PriceText::quote(12345.9, &dollar, "talair", Language::english), "12,345.9");
    EXPECT_EQ(PriceText::quote(12345.9, nullptr, "talair", Language::english), "12,345.9");
    EXPECT_EQ(PriceText::quote(-3, &toman, "talair", Language::english), "—");
}

TEST(PriceText, PercentDigitsAndUnits) {
    EXPECT_EQ(PriceText::percent(-2.5, Language::english), "↘ 2.5%");
    EXPECT_EQ(PriceText::percent(3, Language::english), "↗ 3%");
    EXPECT_EQ(PriceText::percent(0, Language::english), "0%");
    EXPECT_EQ(PriceText::percent(1.256, Language::persian), "↗ ۱.۲۶%");
    EXPECT_EQ(PriceText::percent(std::nullopt, Language::english), "—");
    EXPECT_EQ(PriceText::percent(std::nan(""), Language::persian), "—");

    // Only ASCII digits are replaced; the Arabic-Indic ٤ already in the text and the separators
    // pass through unchanged.
    EXPECT_EQ(PriceText::digits("a1,2.3 ٤", Language::persian), "a۱,۲.۳ ٤");
    EXPECT_EQ(PriceText::digits("0123456789", Language::persian), "۰۱۲۳۴۵۶۷۸۹");
    EXPECT_EQ(PriceText::digits("0123", Language::english), "0123");

    Asset tether{"tether", "تتر", "Tether", "دلار", "USD", "crypto"};
    Asset gold{"gold-18k", "طلا", "Gold", "تومان برای هر گرم", "toman per gram", "gold"};
    // The tether asset, whose unit is USD, and the gold asset both show toman on a card, and a
    // null asset shows nothing.
    EXPECT_EQ(PriceText::cardUnit(nullptr, Language::persian), "");
    EXPECT_EQ(PriceText::cardUnit(&tether, Language::persian), "تومان");
    EXPECT_EQ(PriceText::cardUnit(&tether, Language::english), "toman");
    EXPECT_EQ(PriceText::cardUnit(&gold, Language::persian), "تومان");
    EXPECT_EQ(PriceText::cardUnit(&gold, Language::english), "toman");
}
