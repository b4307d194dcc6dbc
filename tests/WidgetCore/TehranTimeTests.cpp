/*
 * Tests the tehran helpers, which map between instants and Tehran calendar days and wall-clock
 * times, historical summer time included. dayStart turns a strict YYYY-MM-DD key into that day's
 * first instant, and dayKey does the reverse for an instant. wallClock resolves an hour and minute
 * on a day, settling skipped and repeated times.
 */
#include <gtest/gtest.h>

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/TehranTime.h"

using namespace qv;

namespace {
// Parses UTC ISO 8601 text and dereferences the result without checking, so only valid literals
// may be passed.
Instant at(const char* text) { return *iso8601::parse(text, false); }
}  // namespace

TEST(TehranTime, DayStartReadsOnlyStrictKeys) {
    struct Case { const char* key; const char* start; };
    // Under +03:30 a day starts at 20:30Z the day before, and under the old +04:30 at 19:30Z. Keys
    // need a zero-padded four-digit year other than 0000, a real date, hyphens and no blanks.
    const Case cases[] = {
        {"2025-03-02", "2025-03-01T20:30:00Z"},
        {"2024-07-01", "2024-06-30T20:30:00Z"},   // no daylight saving any more
        {"2020-07-01", "2020-06-30T19:30:00Z"},   // summer time of old: +04:30
        {"2021-03-22", "2021-03-21T20:30:00Z"},   // midnight skipped: the day starts at 01:00
        {"2024-02-29", "2024-02-28T20:30:00Z"},
        {"2025-02-29", nullptr}, {"2024-02-30", nullptr}, {"2025-1-01", nullptr},
        {"2025-01-1", nullptr},  {" 2025-01-01", nullptr}, {"2025-01-01 ", nullptr},
        {"2025/01/01", nullptr}, {"0000-01-01", nullptr}, {"2025-13-01", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        auto got = tehran::dayStart(c.key);
        if (!c.start) {
            EXPECT_FALSE(got) << c.key;
        } else {
            ASSERT_TRUE(got) << c.key;
            EXPECT_EQ(iso8601::format(*got), c.start) << c.key;
        }
    }
}

TEST(TehranTime, DayKeyIsTakenInTehran) {
    // 22:00Z plus 3:30 is 01:30 on 2 March in Tehran.
    EXPECT_EQ(tehran::dayKey(at("2025-03-01T22:00:00Z")), "2025-03-02");
    // 20:30Z is exactly Tehran midnight under +03:30, so one second earlier still belongs to 1
    // March.
    EXPECT_EQ(tehran::dayKey(at("2025-03-01T20:29:59Z")), "2025-03-01");
    EXPECT_EQ(tehran::dayKey(at("2025-03-01T20:30:00Z")), "2025-03-02");
    EXPECT_EQ(tehran::dayKey(at("2021-03-21T20:30:00Z")), "2021-03-22");
    EXPECT_EQ(tehran::dayKey(at("2021-09-21T19:59:59Z")), "2021-09-21");  // second 23:59:59
}

// 22:59 on 21 September 2021 is still under +04:30, giving 18:29Z. The first 23:30 that evening is
// 19:00Z, and the next midnight under +03:30 is 20:30Z. Out-of-range hours or minutes and
// impossible dates give nothing.
TEST(TehranTime, WallClockResolvesGapsAndRepeats) {
    struct Case { const char* key; int hour, minute; const char* instant; };
    const Case cases[] = {
        {"2025-03-02", 9, 0, "2025-03-02T05:30:00Z"},
        {"2021-03-22", 0, 30, "2021-03-21T20:30:00Z"},   // in the gap: the first instant after it
        {"2021-03-22", 1, 0, "2021-03-21T20:30:00Z"},
        {"2021-03-22", 1, 30, "2021-03-21T21:00:00Z"},
        {"2021-09-21", 23, 30, "2021-09-21T19:00:00Z"},  // twice that evening: the earlier one
        {"2021-09-21", 22, 59, "2021-09-21T18:29:00Z"},
        {"2021-09-22", 0, 0, "2021-09-21T20:30:00Z"},
    };
    for (const auto& c : cases) {
        auto got = tehran::wallClock(c.key, c.hour, c.minute);
        ASSERT_TRUE(got) << c.key << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(iso8601::format(*got), c.instant) << c.key << " " << c.hour << ":" << c.minute;
    }
    EXPECT_FALSE(tehran::wallClock("2025-03-02", 24, 0));
    EXPECT_FALSE(tehran::wallClock("2025-03-02", 0, 60));
    EXPECT_FALSE(tehran::wallClock("2025-02-30", 9, 0));
}
