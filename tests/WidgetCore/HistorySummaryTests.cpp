/*
 * Tests the price-history types. HistoryDay decoding and the instant its date string stands for
 * are checked first. HistorySummary takes raw days and yields cleaned, date-sorted days together
 * with low, high, average, percentage change and a sample count, plus a CSV export. Each table
 * case feeds a vector of days to the constructor and compares every derived field; optional
 * doubles get a tolerance comparison only when present. The final tests fix how prices are printed
 * and show that only dates readable as dates reach the CSV.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WidgetCore/HistorySummary.h"
#include "WidgetCore/Json.h"

using namespace qv;

TEST(HistoryDay, DecodesStrictlyAndRoundTrips) {
    // The unknown key extra is ignored. A price that is null or absent decodes to nullopt, and
    // toJson then leaves price out.
    auto day = HistoryDay::fromJson(json::parse(R"({"date":"2025-01-02","price":110.5,"extra":1})"));
    EXPECT_EQ(day, HistoryDay("2025-01-02", 110.5));
    EXPECT_EQ(json::dump(day.toJson()), R"({"date":"2025-01-02","price":110.5})");
    EXPECT_EQ(HistoryDay::fromJson(json::parse(R"({"date":"2025-01-02","price":null})")).price, std::nullopt);
    EXPECT_EQ(json::dump(HistoryDay("2025-01-02", std::nullopt).toJson()), R"({"date":"2025-01-02"})");
    // A missing date, a numeric date, a quoted price, a Boolean price and a top-level array are
    // all refused.
    for (const char* bad : {R"({"price":1})", R"({"date":5})", R"({"date":"2025-01-02","price":"1"})",
                            R"({"date":"2025-01-02","price":true})", "[]"})
        EXPECT_THROW(HistoryDay::fromJson(json::parse(bad)), DecodeError) << bad;
    HistoryDay back = HistoryDay::fromJson(json::parse(json::dump(day.toJson())));
    EXPECT_EQ(back, day);
}

TEST(HistoryDay, TimestampReadsDateTimesAndDayKeys) {
    struct Case { const char* date; std::optional<double> unix; };
    // Full date-times are read with their own offset, with or without a fraction. A bare day key
    // counts as midnight in Tehran: 2025-01-01 gives 1735677000, which is 12600 seconds (three and
    // a half hours) before that UTC midnight at 1735689600. Unpadded dates, words and times
    // without a zone give no instant.
    const Case cases[] = {
        {"2025-01-01T12:00:00.500Z", 1735732800.5},
        {"2025-01-01T12:00:00Z", 1735732800.0},
        {"2025-01-01T15:30:00+03:30", 1735732800.0},
        {"2025-01-01", 1735677000.0},  // 00:00 Tehran
        {"2025-1-1", std::nullopt},
        {"yesterday", std::nullopt},
        {"2025-01-01T12:00:00", std::nullopt},
    };
    for (const auto& c : cases) {
        // Price 1 is given only because HistoryDay needs one; timestamp depends on the date alone.
        auto got = HistoryDay(c.date, 1).timestamp();
        ASSERT_EQ(got.has_value(), c.unix.has_value()) << c.date;
        if (got) {
            EXPECT_DOUBLE_EQ(got->unix(), *c.unix) << c.date;
        }
    }
}

TEST(HistorySummary, CleansSortsAndSummarises) {
    using D = HistoryDay;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        const char* name;
        std::vector<HistoryDay> input;
        std::vector<HistoryDay> days;
        std::optional<double> low, high, average, change;
        std::int64_t samples;
    };
    // Zero, negative, missing, infinite and NaN prices keep their day but lose the price, and they
    // do not count as samples. When a date repeats, the later entry wins. Dates sort as text,
    // which for zero-padded keys is also time order. In the duplicate case the kept prices 200 and
    // 50 give an average of 125 and a change of (50 − 200) / 200 × 100 = −75. With 1e-300 and
    // 1e300 the change overflows to infinity and is reported absent.
    const Case cases[] = {
        {"two days out of order", {D("2025-01-02", 110), D("2025-01-01", 100)},
         {D("2025-01-01", 100), D("2025-01-02", 110)}, 100, 110, 105, 10, 2},
        {"later duplicate wins", {D("2025-01-01", 100), D("2025-01-02", 50), D("2025-01-01", 200)},
         {D("2025-01-01", 200), D("2025-01-02", 50)}, 50, 200, 125, -75, 2},
        {"text order of dates", {D("2025-01-10", 1), D("2025-01-09", 2)},
         {D("2025-01-09", 2), D("2025-01-10", 1)}, 1, 2, 1.5, -50, 2},
        {"unreadable dates dropped", {D("2025-1-1", 5), D("word", 5), D("2025-01-01", 7)},
         {D("2025-01-01", 7)}, 7, 7, 7, 0, 1},
        {"unusable prices kept without a price",
         {D("2025-01-01", 0), D("2025-01-02", -3), D("2025-01-03", std::nullopt), D("2025-01-04", inf),
          D("2025-01-05", nan), D("2025-01-06", 4)},
         {D("2025-01-01", std::nullopt), D("2025-01-02", std::nullopt), D("2025-01-03", std::nullopt),
          D("2025-01-04", std::nullopt), D("2025-01-05", std::nullopt), D("2025-01-06", 4)},
         4, 4, 4, 0, 1},
        {"infinite change is absent", {D("2025-01-01", 1e-300), D("2025-01-02", 1e300)},
         {D("2025-01-01", 1e-300), D("2025-01-02", 1e300)}, 1e-300, 1e300, 5e299, std::nullopt, 2},
        {"nothing", {}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0},
    };
    // SCOPED_TRACE tags each failure with the case name, and asserting on has_value ends a case
    // before an absent optional would be dereferenced.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistorySummary s(c.input);
        EXPECT_EQ(s.days, c.days);
        EXPECT_EQ(s.low, c.low);
        EXPECT_EQ(s.high, c.high);
        ASSERT_EQ(s.average.has_value(), c.average.has_value());
        if (s.average) {
            EXPECT_DOUBLE_EQ(*s.average, *c.average);
        }
        ASSERT_EQ(s.change.has_value(), c.change.has_value());
        if (s.change) {
            EXPECT_DOUBLE_EQ(*s.change, *c.change);
        }
        EXPECT_EQ(s.samples, c.samples);
    }
}

TEST(HistorySummary, CsvListsEveryDay) {
    HistorySummary s({HistoryDay("2025-01-01", 100), HistoryDay("2025-01-02", std::nullopt)});
    // Every kept day gets a row, a missing price leaves an empty cell, and whole prices keep a
    // trailing .0. An empty summary still writes the header, followed by an empty line.
    EXPECT_EQ(s.csv(), "date,price\n2025-01-01,100.0\n2025-01-02,\n");
    EXPECT_EQ(HistorySummary({}).csv(), "date,price\n\n");
}

// priceText gives the shortest text that reads back to the same double. Whole values up to 2^53
// show .0. Values below 1e-4 switch to an exponent, and so do whole values beyond 2^53 such as
// 9007199254740994.
TEST(HistorySummary, PriceTextIsShortestRoundTrip) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {100, "100.0"}, {0.5, "0.5"}, {264200.25, "264200.25"}, {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"}, {0.00009999, "9.999e-05"}, {1e-05, "1e-05"}, {1.2e16, "1.2e+16"},
        {9007199254740992.0, "9007199254740992.0"}, {9007199254740994.0, "9.007199254740994e+15"},
        {1e300, "1e+300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistorySummary::priceText(c.value), c.text);
        // Exact equality, not a tolerance: each printed text must parse back to the identical
        // double.
        EXPECT_EQ(std::strtod(HistorySummary::priceText(c.value).c_str(), nullptr), c.value);
    }
}

// Dates from the service reach the file only when they read as dates, so no cell can start a
// formula or break a line; a date slipped into `days` directly is left out as well.
TEST(HistorySummary, CsvCarriesNoFormulaOrLineBreak) {
    // Each entry starts with a sign, = or @, carries a line break, comma or quote, or has leading
    // white space. None of them reads as a date, so the constructor drops them all.
    const char* hostile[] = {
        "=HYPERLINK(\"http://x\")", "+2025-01-01", "-2025-01-01", "@SUM(A1)", "2025-01-01\n=1+1",
        "2025-01-01\r",             "2025-01-01,=cmd", " 2025-01-01", "\t2025-01-01", "2025-01-01T00:00:00Z\n",
        "2025-01-01T00:00:00.5Z\"",
    };
    std::vector<HistoryDay> input;
    for (const char* date : hostile) input.emplace_back(date, 1);
    HistorySummary s(input);
    EXPECT_TRUE(s.days.empty());
    // Pushing straight into days skips the constructor's cleaning, so csv has to filter by itself;
    // only the well-formed 2025-01-02 row remains.
    for (const char* date : hostile) s.days.emplace_back(date, 1);
    s.days.emplace_back("2025-01-02", 2);
    EXPECT_EQ(s.csv(), "date,price\n2025-01-02,2.0\n");
}
