#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Instant.h"

namespace qv {

// A calendar (Gregorian or Persian) in Tehran civil time, on ICU. Wall-clock times that a
// daylight-saving change skips resolve to the first instant after the gap, repeated ones to
// their first occurrence, so "the start of a day" is always its first existing instant.
// Values are plain; every operation works on its own ICU calendar, so any thread may use them.
class CalendarSystem {
public:
    enum class Kind { gregorian, persian };

    struct Date {
        int year = 0;
        int month = 0;  // 1 ... 12
        int day = 0;    // 1 ... 31
        bool operator==(const Date&) const = default;
    };

    explicit CalendarSystem(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    // 1 = Sunday ... 7 = Saturday; the Persian calendar's week begins on Saturday.
    int firstWeekday() const { return kind_ == Kind::persian ? 7 : 1; }

    Date date(Instant instant) const;
    int weekday(Instant instant) const;  // 1 = Sunday ... 7 = Saturday
    Instant startOfDay(Instant instant) const;
    Instant startOfMonth(Instant instant) const;
    int daysInMonth(Instant instant) const;
    // Calendar arithmetic that keeps the wall-clock time (a month end clamps the day).
    Instant addingDays(Instant instant, int days) const;
    Instant addingMonths(Instant instant, int months) const;
    // The instant of a wall-clock time on a date; absent when the date does not exist
    // in this calendar (month 13, 30 February) or a field is out of range.
    std::optional<Instant> instant(Date date, int hour = 0, int minute = 0, int second = 0) const;

    bool operator==(const CalendarSystem&) const = default;

private:
    Kind kind_;
};

// Formats an instant in Tehran time with an ICU date pattern, for a locale ("fa_IR",
// "en_US", "en_US_POSIX") in the given calendar system; digits are the locale's own.
std::string formatTehran(Instant instant, std::string_view pattern, std::string_view locale,
                         CalendarSystem::Kind kind);

}  // namespace qv
