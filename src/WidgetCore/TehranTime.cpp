/*
 * Thin wrappers that turn Gregorian day keys and Tehran wall-clock times into instants and back,
 * passing the work to Dates and IranianCalendar.
 */
#include "WidgetCore/TehranTime.h"

#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"

namespace qv::tehran {

std::optional<Instant> wallClock(std::string_view key, int hour, int minute) {
    auto start = Dates::day(key);
    if (!start) return std::nullopt;
    // Converts the day's first instant back into a calendar date, then asks the same calendar for
    // hour:minute on that date.
    return IranianCalendar::gregorian().instant(IranianCalendar::gregorian().date(*start), hour, minute);
}

std::optional<Instant> dayStart(std::string_view key) { return Dates::day(key); }

std::string dayKey(Instant instant) { return IranianCalendar::key(instant); }

}  // namespace qv::tehran
