#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WidgetCore/Asset.h"
#include "WidgetCore/PriceText.h"

using namespace qv;

TEST(PriceText, FormatRoundsHalfEvenOnTheShortestForm) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { std::optional<double> value; const char* en; const char* fa; };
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
        EXPECT_EQ(PriceText::format(c.value, "en"), c.en);
        EXPECT_EQ(PriceText::format(c.value, "fa"), c.fa);
    }
}

TEST(PriceText, QuoteFloorsTomanPricesOfTalairOnly) {
    Asset toman{"gold-18k", "", "", "", "Toman per gram", "gold"};
    Asset dollar{"ounce", "", "", "", "USD per ounce", "metal"};
    EXPECT_EQ(PriceText::quote(12345.9, &toman, "talair", "en"), "12,345");
    EXPECT_EQ(PriceText::quote(12345.9, &toman, "vantiro", "en"), "12,345.9");
    EXPECT_EQ(PriceText::quote(12345.9, &dollar, "talair", "en"), "12,345.9");
    EXPECT_EQ(PriceText::quote(12345.9, nullptr, "talair", "en"), "12,345.9");
    EXPECT_EQ(PriceText::quote(-3, &toman, "talair", "en"), "—");
}

TEST(PriceText, PercentDigitsAndUnits) {
    EXPECT_EQ(PriceText::percent(-2.5, "en"), "↘ 2.5%");
    EXPECT_EQ(PriceText::percent(3, "en"), "↗ 3%");
    EXPECT_EQ(PriceText::percent(0, "en"), "0%");
    EXPECT_EQ(PriceText::percent(1.256, "fa"), "↗ ۱.۲۶%");
    EXPECT_EQ(PriceText::percent(std::nullopt, "en"), "—");
    EXPECT_EQ(PriceText::percent(std::nan(""), "fa"), "—");

    EXPECT_EQ(PriceText::digits("a1,2.3 ٤", "fa"), "a۱,۲.۳ ٤");
    EXPECT_EQ(PriceText::digits("0123456789", "fa"), "۰۱۲۳۴۵۶۷۸۹");
    EXPECT_EQ(PriceText::digits("0123", "en"), "0123");

    Asset tether{"tether", "تتر", "Tether", "دلار", "USD", "crypto"};
    Asset gold{"gold-18k", "طلا", "Gold", "تومان برای هر گرم", "toman per gram", "gold"};
    EXPECT_EQ(PriceText::cardUnit(nullptr, "fa"), "");
    EXPECT_EQ(PriceText::cardUnit(&tether, "fa"), "تومان");
    EXPECT_EQ(PriceText::cardUnit(&tether, "en"), "toman");
    EXPECT_EQ(PriceText::cardUnit(&gold, "fa"), "تومان");
    EXPECT_EQ(PriceText::cardUnit(&gold, "en"), "toman");
}
