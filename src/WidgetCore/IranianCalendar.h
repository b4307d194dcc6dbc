#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/CalendarSystem.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"

namespace qv {

// Tehran civil time: the day key that names a calendar day everywhere, and the Jalali
// (Solar Hijri) month grid of the calendar window and widget faces. The Solar Hijri
// arithmetic is ICU's Persian calendar; there is none of our own.
namespace IranianCalendar {

CalendarSystem gregorian();
CalendarSystem persian();  // week begins on Saturday

// "yyyy-MM-dd" of the Gregorian date in Tehran, ASCII digits.
std::string key(Instant instant);
// 00:00 Tehran (or the first instant after a clock change) of the first day of the Jalali month.
Instant monthStart(Instant instant);
Instant moveMonth(Instant instant, int months);
// The 42 cells of the six-week, Saturday-first grid of the Jalali month holding `instant`.
std::vector<Instant> days(Instant instant);
// Month name and year of the Jalali month: "fa_IR" for "fa", "en_US" for any other code.
std::string title(Instant instant, Language language);
bool isSameDay(Instant a, Instant b);
// True when `instant` lies in another Jalali month than `month`.
bool outside(Instant instant, Instant month);
// Day of the month without leading zeros; Persian digits only for a Jalali day in "fa".
std::string numeral(Instant instant, bool jalali, Language language);

}  // namespace IranianCalendar
}  // namespace qv
