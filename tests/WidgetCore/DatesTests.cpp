/*
 * Tests pin how Dates reads day keys and observation timestamps and how it renders instants, all
 * in Tehran time. day turns an exact yyyy-MM-dd key into the UTC instant at which its Tehran day
 * starts. observation accepts only full timestamps that carry a zone. display and widget format an
 * instant in either calendar, using the language's digits.
 */
#include <gtest/gtest.h>

#include "WidgetCore/Dates.h"
#include "WidgetCore/Iso8601.h"

using namespace qv;

namespace {
// Dereferences the parse result unchecked, so each literal must parse.
Instant utc(const char* text) { return *iso8601::parseEither(text); }
}  // namespace

TEST(Dates, DayReadsOnlyExactKeysOfRealDays) {
    // Tehran is at +03:30, so local midnight on 1 January is 20:30 UTC the day before.
    EXPECT_EQ(Dates::day("2024-01-01"), utc("2023-12-31T20:30:00Z"));
    EXPECT_EQ(Dates::day("2024-02-29"), utc("2024-02-28T20:30:00Z"));
    EXPECT_EQ(Dates::day("2024-07-01"), utc("2024-06-30T20:30:00Z"));  // no summer time since 2023
    EXPECT_EQ(Dates::day("2019-07-01"), utc("2019-06-30T19:30:00Z"));  // summer time, +04:30
    // Midnight was skipped that day: the day starts at 01:00 and still reads.
    EXPECT_EQ(Dates::day("2019-03-22"), utc("2019-03-21T20:30:00Z"));

    // Impossible dates, unpadded fields, surrounding spaces, full timestamps, non-ASCII digits and
    // year zero are all refused.
    for (const char* bad : {"2024-02-30", "2023-02-29", "2024-13-01", "2024-00-10", "2024-1-01", "2024-01-1",
                            " 2024-01-01", "2024-01-01 ", "2024-01-01T00:00:00Z", "", "24-01-01", "2024/01/01",
                            "۲۰۲۴-۰۱-۰۱", "yyyy-MM-dd", "0000-01-01"})
        EXPECT_FALSE(Dates::day(bad)) << bad;
}

TEST(Dates, ObservationReadsInternetTimesWithAZone) {
    EXPECT_EQ(Dates::observation("2025-03-20T10:00:00.250Z"), Instant{1742464800.25});
    // 13:30 at +03:30 is 10:00 UTC, the same instant as the next line.
    EXPECT_EQ(Dates::observation("2025-03-20T13:30:00+03:30"), Instant{1742464800});
    EXPECT_EQ(Dates::observation("2025-03-20T10:00:00Z"), Instant{1742464800});
    EXPECT_FALSE(Dates::observation("2025-03-20T10:00:00"));
    EXPECT_FALSE(Dates::observation("2025-03-20"));
    EXPECT_FALSE(Dates::observation(""));
}

TEST(Dates, DisplayInTehranTime) {
    const Instant t = utc("2025-03-20T20:35:07Z");  // 00:05:07 on 21 March (1 Farvardin 1404) in Tehran
    // Calendars other than jalali, including "both" and unknown names, display as Gregorian. In
    // these expectations an uppercase "FA" code yields Latin digits.
    struct Case { Language language; const char* calendar; bool time; const char* expected; };
    const Case cases[] = {
        {Language::english, "jalali", true, "00:05:07"},
        {Language::persian, "gregorian", true, "۰۰:۰۵:۰۷"},
        {Language::english, "jalali", false, "1404/01/01"},
        {Language::persian, "jalali", false, "۱۴۰۴/۰۱/۰۱"},
        {Language::english, "gregorian", false, "2025-03-21"},
        {Language::persian, "gregorian", false, "۲۰۲۵-۰۳-۲۱"},
        {Language::english, "both", false, "2025-03-21"},
        {Language::persian, "anything", false, "۲۰۲۵-۰۳-۲۱"},
        {Language::fromCode("FA"), "jalali", false, "1404/01/01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dates::display(t, c.language, c.calendar, c.time), c.expected) << c.language.code() << c.calendar;
    // At 10:00 UTC it is still 20 March in Tehran, the Jalali day before the 1404/01/01 shown
    // above.
    EXPECT_EQ(Dates::display(utc("2025-03-20T10:00:00Z"), Language::english, "jalali", false), "1403/12/30");
}

TEST(Dates, WidgetShowsBothCalendarsSideBySide) {
    const Instant t = utc("2025-03-20T10:00:00Z");
    // With "both", the Jalali date comes first and the Gregorian second, separated by a spaced
    // bullet.
    EXPECT_EQ(Dates::widget(t, Language::english, "both"), "1403/12/30  •  2025-03-20");
    EXPECT_EQ(Dates::widget(t, Language::persian, "both"), "۱۴۰۳/۱۲/۳۰  •  ۲۰۲۵-۰۳-۲۰");
    EXPECT_EQ(Dates::widget(t, Language::english, "gregorian"), "2025-03-20");
    EXPECT_EQ(Dates::widget(t, Language::persian, "jalali"), "۱۴۰۳/۱۲/۳۰");
}
