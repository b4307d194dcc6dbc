/*
 * Tehran day keys and the Jalali month grid, built on two CalendarSystem values, one Gregorian and
 * one Persian. Month operations such as monthStart, moveMonth and outside use the Persian
 * calendar. Day keys, weekday offsets and cell stepping use the Gregorian one. isSameDay and
 * outside compare through key and monthStart, so they agree with the grid that days builds.
 */
#include "WidgetCore/IranianCalendar.h"

#include <cstdio>

#include "WidgetCore/PersianText.h"

namespace qv::IranianCalendar {

CalendarSystem gregorian() { return CalendarSystem(CalendarSystem::Kind::gregorian); }
CalendarSystem persian() { return CalendarSystem(CalendarSystem::Kind::persian); }

std::string key(Instant instant) {
    // The "yyyy-MM-dd" text of the POSIX locale, written directly: keys are made very often.
    const CalendarSystem::Date d = gregorian().date(instant);
    char text[40];
    // "%04d-%02d-%02d" pads to fixed widths, so keys sort as text in date order for four-digit
    // years.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

Instant monthStart(Instant instant) { return persian().startOfMonth(instant); }

Instant moveMonth(Instant instant, int months) {
    const CalendarSystem cal = persian();
    // From the month's first day, so adding never clamps a day and the result is a month start.
    return cal.startOfMonth(cal.addingMonths(cal.startOfMonth(instant), months));
}

std::vector<Instant> days(Instant instant) {
    const CalendarSystem cal = gregorian();
    const Instant start = monthStart(instant);
    // Steps back weekday(start) % 7 days. For example, a weekday value of 3 starts the grid three
    // days before the month's first day.
    const Instant first = cal.addingDays(start, -(cal.weekday(start) % 7));
    std::vector<Instant> cells;
    cells.reserve(42);
    // Each cell is normalised with startOfDay, so cells compare equal to other day starts.
    for (int i = 0; i < 42; ++i) cells.push_back(cal.startOfDay(cal.addingDays(first, i)));
    return cells;
}

std::string title(Instant instant, Language language) {
    return formatTehran(instant, "MMMM yyyy", language.isPersian() ? "fa_IR" : "en_US", CalendarSystem::Kind::persian);
}

// Compares Gregorian keys, so two instants match when they fall on the same Gregorian date.
bool isSameDay(Instant a, Instant b) { return key(a) == key(b); }

bool outside(Instant instant, Instant month) { return monthStart(instant) != monthStart(month); }

std::string numeral(Instant instant, bool jalali, Language language) {
    std::string text = std::to_string((jalali ? persian() : gregorian()).date(instant).day);
    // Persian digits need both the Jalali day and the Persian language. A Gregorian day stays in
    // ASCII even in "fa".
    return jalali && language.isPersian() ? PersianText::digits(text) : text;
}

}  // namespace qv::IranianCalendar
