#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"

namespace qv {

// Day keys, service timestamps and displayed dates, all in Tehran time.
namespace Dates {

// A strict day key "yyyy-MM-dd" (Gregorian, Tehran) to the start of that day; absent
// unless the text is exactly the key of a real day.
std::optional<Instant> day(std::string_view text);
// An internet date-time with or without fractional seconds; absent without a zone.
std::optional<Instant> observation(std::string_view text);
// "HH:mm:ss" with `time`; otherwise "yyyy/MM/dd" in the Persian calendar for "jalali" and
// "yyyy-MM-dd" in the Gregorian calendar for any other setting. Persian digits for "fa".
std::string display(Instant instant, Language language, std::string_view calendar, bool time);
// As `display` without time; "both" shows the Jalali and the Gregorian date side by side.
std::string widget(Instant instant, Language language, std::string_view calendar);

}  // namespace Dates
}  // namespace qv
