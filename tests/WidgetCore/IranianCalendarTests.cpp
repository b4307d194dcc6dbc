/*
 * Tests the Iranian calendar support against fixture files and fixed dates. Fixtures come from the
 * jalali folder under QUILLAVEN_FIXTURES, skipping empty and # lines; each line pairs a Jalali
 * year or date with a Gregorian day. IranianCalendar::persian() and gregorian() give calendar
 * objects that convert between Date and Instant. Static helpers produce Tehran-time day keys,
 * month starts and moves, a 42-cell month grid, and titles and numerals per language. Probe
 * instants sit at 09:00 UTC so that no zone offset can push them into a neighbouring day.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unicode/timezone.h>

#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Iso8601.h"

using namespace qv;
using Date = CalendarSystem::Date;

namespace {

// A missing file yields no lines rather than an error; the size assertions in each test catch that
// case.
std::vector<std::string> dataLines(const std::string& name) {
    std::ifstream in(std::string(QUILLAVEN_FIXTURES) + "/jalali/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

// Reads year, separator, month, separator and day; if either separator differs from the one
// expected, the current test fails.
Date parseDate(const std::string& text, char separator) {
    Date d;
    char s1 = 0, s2 = 0;
    std::istringstream(text) >> d.year >> s1 >> d.month >> s2 >> d.day;
    EXPECT_TRUE(s1 == separator && s2 == separator) << text;
    return d;
}

// 09:00 UTC on a Gregorian date: midday in Tehran, far from any day boundary.
Instant middayOf(Date g) { return Instant{static_cast<double>(iso8601::daysFromCivil(g.year, g.month, g.day)) * 86400 + 9 * 3600}; }

// Dereferences without checking, so every literal passed here must be a valid whole-second UTC
// time.
Instant utc(const char* text) { return *iso8601::parse(text, false); }

std::string keyOf(Date d) {
    char buf[16];
    // Zero-pads to the YYYY-MM-DD shape that IranianCalendar::key returns, so the two compare as
    // plain strings.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

}  // namespace

TEST(IranianCalendar, NowruzAndLeapYearsFollowTheCalendarAuthority) {
    // One line per Jalali year from 1206 to 1498. A * in the year field marks a leap year, and the
    // second field is the Gregorian key of that year's first day.
    const auto lines = dataLines("kabise.txt");
    ASSERT_EQ(lines.size(), 1498u - 1206u + 1u);
    const auto persian = IranianCalendar::persian();
    for (const auto& line : lines) {
        std::istringstream in(line);
        std::string year, gregorian;
        in >> year >> gregorian;
        const bool leap = year.find('*') != std::string::npos;
        const int jy = std::stoi(year);
        auto nowruz = persian.instant(Date{jy, 1, 1});
        ASSERT_TRUE(nowruz) << line;
        EXPECT_EQ(IranianCalendar::key(*nowruz), gregorian) << line;
        auto esfand = persian.instant(Date{jy, 12, 1});
        // The twelfth month has 30 days in a leap year and 29 otherwise, so day 30 of it must
        // exist only in leap years.
        EXPECT_EQ(persian.daysInMonth(*esfand), leap ? 30 : 29) << line;
        EXPECT_EQ(persian.instant(Date{jy, 12, 30}).has_value(), leap) << line;
    }
}

TEST(IranianCalendar, AgreesWithAnIndependentJalaliImplementation) {
    const auto persian = IranianCalendar::persian();
    const auto nowruz = dataLines("nowruz-1300-1500.txt");
    ASSERT_EQ(nowruz.size(), 201u);
    // Each fixture is checked in both directions: the Jalali date goes through instant and key to
    // Gregorian, and Gregorian midday comes back through date to Jalali.
    for (const auto& line : nowruz) {
        const int jy = std::stoi(line.substr(0, 4));
        const Date g = parseDate(line.substr(5), '-');
        EXPECT_EQ(IranianCalendar::key(*persian.instant(Date{jy, 1, 1})), keyOf(g)) << line;
        EXPECT_EQ(persian.date(middayOf(g)), (Date{jy, 1, 1})) << line;
    }

    const auto days = dataLines("days-2020-2027.txt");
    // 2922 lines cover 2020 through 2027, eight years with two leap years: 8 × 365 + 2.
    ASSERT_EQ(days.size(), 2922u);
    for (const auto& line : days) {
        const Date g = parseDate(line.substr(0, 10), '-');
        const Date j = parseDate(line.substr(11), '/');
        EXPECT_EQ(persian.date(middayOf(g)), j) << line;
        EXPECT_EQ(IranianCalendar::key(*persian.instant(j)), keyOf(g)) << line;
    }
}

TEST(IranianCalendar, KnownDays) {
    const auto persian = IranianCalendar::persian();
    struct Case { Date gregorian; Date jalali; };
    // The second case puts 1404/01/01 on 21 March 2025, so the day before it is 1403/12/30, which
    // exists only because 1403 is a leap year.
    const Case cases[] = {
        {{2025, 3, 20}, {1403, 12, 30}},
        {{2025, 3, 21}, {1404, 1, 1}},
        {{2026, 3, 21}, {1405, 1, 1}},
        {{2024, 1, 1}, {1402, 10, 11}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(persian.date(middayOf(c.gregorian)), c.jalali) << keyOf(c.gregorian);
        EXPECT_EQ(IranianCalendar::key(*persian.instant(c.jalali)), keyOf(c.gregorian));
    }
    EXPECT_FALSE(persian.instant(Date{1404, 12, 30}));  // 1404 is a common year
    EXPECT_FALSE(persian.instant(Date{1404, 13, 1}));
    EXPECT_FALSE(persian.instant(Date{1404, 7, 31}));  // the second half-year has 30-day months
    // 7 is Saturday in this numbering, matching the Saturday-first grid tested below.
    EXPECT_EQ(persian.firstWeekday(), 7);
}

TEST(IranianCalendar, DayKeyIsTehranTimeWhateverTheMachineZone) {
    // The machine's default zone is swapped for one far from Tehran, to show keys do not depend on
    // it, and restored at the end.
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Pacific/Kiritimati"));  // UTC+14
    // Tehran was at +03:30 then, so 20:30 UTC is its midnight, and one second earlier is still 1
    // January there.
    EXPECT_EQ(IranianCalendar::key(utc("2024-01-01T20:29:59Z")), "2024-01-01");
    EXPECT_EQ(IranianCalendar::key(utc("2024-01-01T20:30:00Z")), "2024-01-02");
    // isSameDay compares Tehran days: 20:30Z on one date and 20:29:59Z on the next fall in the
    // same local day.
    EXPECT_TRUE(IranianCalendar::isSameDay(utc("2024-01-01T20:30:00Z"), utc("2024-01-02T20:29:59Z")));
    EXPECT_FALSE(IranianCalendar::isSameDay(utc("2024-01-01T20:29:59Z"), utc("2024-01-01T20:30:00Z")));
    icu::TimeZone::adoptDefault(saved.release());
}

TEST(IranianCalendar, DaysAroundClockChanges) {
    // Until 2022 Tehran skipped 00:00-01:00 on 22 March 2019 and repeated 23:00-24:00 on 21 September.
    const auto gregorian = IranianCalendar::gregorian();
    EXPECT_EQ(gregorian.startOfDay(utc("2019-03-22T12:00:00Z")), utc("2019-03-21T20:30:00Z"));  // 01:00 +04:30
    // A time inside the skipped hour resolves to the instant where the day actually begins instead
    // of failing.
    EXPECT_EQ(gregorian.instant({2019, 3, 22}, 0, 30), utc("2019-03-21T20:30:00Z"));
    EXPECT_EQ(gregorian.instant({2019, 3, 22}, 9, 0), utc("2019-03-22T04:30:00Z"));
    // In the repeated hour the earlier pass, still at +04:30, is chosen: 23:30 minus 4:30 gives
    // 19:00 UTC.
    EXPECT_EQ(gregorian.instant({2019, 9, 21}, 23, 30), utc("2019-09-21T19:00:00Z"));  // the first one
    // Hour 24 and minute 60 are out of range and give no instant.
    EXPECT_FALSE(gregorian.instant({2019, 9, 21}, 24, 0));
    EXPECT_FALSE(gregorian.instant({2019, 9, 21}, 9, 60));
    EXPECT_EQ(IranianCalendar::key(utc("2019-03-21T20:30:00Z")), "2019-03-22");
}

TEST(IranianCalendar, MonthStartAndMoves) {
    const auto persian = IranianCalendar::persian();
    const Instant mid = middayOf({2025, 5, 10});  // 1404/02/20
    const Instant start = IranianCalendar::monthStart(mid);
    EXPECT_EQ(start, utc("2025-04-20T20:30:00Z"));  // 1404/02/01 00:00 Tehran
    // A move by zero returns the month start, not the instant passed in.
    EXPECT_EQ(IranianCalendar::moveMonth(mid, 0), start);

    struct Case { int by; Date expected; };
    // Moves wrap across years: 23 months on from 1404/02 is index (2 − 1) + 23 = 24, which is two
    // years later, month 1. Every result must be a day start.
    const Case cases[] = {
        {1, {1404, 3, 1}}, {-1, {1404, 1, 1}}, {-2, {1403, 12, 1}},
        {12, {1405, 2, 1}}, {-12, {1403, 2, 1}}, {23, {1406, 1, 1}},
    };
    for (const auto& c : cases) {
        Instant moved = IranianCalendar::moveMonth(mid, c.by);
        EXPECT_EQ(persian.date(moved), c.expected) << c.by;
        EXPECT_EQ(moved, persian.startOfDay(moved)) << c.by;
    }
    // From the last day of a 31-day month the move still lands on a month start.
    EXPECT_EQ(persian.date(IranianCalendar::moveMonth(*persian.instant({1404, 6, 31}), 1)), (Date{1404, 7, 1}));
}

TEST(IranianCalendar, MonthGridIsSixSaturdayFirstWeeks) {
    const auto persian = IranianCalendar::persian();
    const auto gregorian = IranianCalendar::gregorian();
    bool sawSaturdayStart = false;
    for (int m = 1; m <= 24; ++m) {
        const Instant month = *persian.instant({1403 + (m - 1) / 12, (m - 1) % 12 + 1, 1});
        // Passing an instant five days into the month checks that days() works from anywhere in
        // it, not only from its first day.
        const auto cells = IranianCalendar::days(month + 3600 * 24 * 5);
        ASSERT_EQ(cells.size(), 42u);
        EXPECT_EQ(gregorian.weekday(cells[0]), 7) << m;
        // Saturday maps to 0 and the other weekdays to their own numbers, so lead is the count of
        // cells before the month's first day.
        const int lead = gregorian.weekday(month) % 7;
        EXPECT_EQ(cells[lead], month) << m;
        if (lead == 0) sawSaturdayStart = true;
        const int length = persian.daysInMonth(month);
        // Every cell must be a day start, each key must follow the previous cell's key by one day,
        // and outside must be true exactly for cells before the first day or after the last.
        for (int i = 0; i < 42; ++i) {
            EXPECT_EQ(cells[i], gregorian.startOfDay(cells[i]));
            if (i) {
                EXPECT_EQ(IranianCalendar::key(cells[i]), IranianCalendar::key(gregorian.addingDays(cells[i - 1], 1)));
            }
            EXPECT_EQ(IranianCalendar::outside(cells[i], month), i < lead || i >= lead + length) << m << " " << i;
        }
    }
    // Across the 24 months at least one must begin on a Saturday, so the zero-lead case has been
    // exercised.
    EXPECT_TRUE(sawSaturdayStart);
}

TEST(IranianCalendar, TitlesAndNumerals) {
    const Instant day = middayOf({2025, 3, 20});  // 1403/12/30
    // Titles give the month name and year: Persian digits for Persian, while any other language
    // code, including an unknown or empty one, gets the English text.
    EXPECT_EQ(IranianCalendar::title(day, Language::persian), "اسفند ۱۴۰۳");
    EXPECT_EQ(IranianCalendar::title(day, Language::english), "Esfand 1403");
    EXPECT_EQ(IranianCalendar::title(day, Language::fromCode("de")), "Esfand 1403");
    EXPECT_EQ(IranianCalendar::title(day, Language::fromCode("")), "Esfand 1403");
    EXPECT_EQ(IranianCalendar::title(middayOf({2025, 3, 21}), Language::persian), "فروردین ۱۴۰۴");

    const Instant fifth = middayOf({2025, 4, 25});  // 1404/02/05
    // With true, numeral gives the Jalali day of the month; with false, the Gregorian one, which
    // stays in Western digits even for Persian.
    EXPECT_EQ(IranianCalendar::numeral(fifth, true, Language::persian), "۵");
    EXPECT_EQ(IranianCalendar::numeral(fifth, true, Language::english), "5");
    EXPECT_EQ(IranianCalendar::numeral(fifth, false, Language::persian), "25");
    EXPECT_EQ(IranianCalendar::numeral(day, true, Language::persian), "۳۰");
}
