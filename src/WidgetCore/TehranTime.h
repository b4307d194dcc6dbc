#pragma once

// Tehran civil time (with its historic daylight saving) in the terms of the core's file
// formats: day keys and wall-clock times. Shorthands over Dates and IranianCalendar.

#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Instant.h"

namespace qv::tehran {

// The first instant of the Tehran day named by a strict "yyyy-MM-dd" Gregorian key
// (years 0001 to 9999, real dates only); nullopt for anything else.
std::optional<Instant> dayStart(std::string_view key);

// The Gregorian "yyyy-MM-dd" key of the Tehran day holding the instant.
std::string dayKey(Instant instant);

// The instant at which Tehran clocks show hour:minute:00 on the day `key`. A time skipped by
// a daylight-saving change gives the first instant after the gap; a time that occurs twice
// gives the earlier one. nullopt when the key does not read or the time is out of range.
std::optional<Instant> wallClock(std::string_view key, int hour, int minute);

}  // namespace qv::tehran
