#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Instant.h"

namespace qv::iso8601 {

// Internet date-time (RFC 3339): "yyyy-MM-ddTHH:mm:ss" with a zone, "Z" or "+hh:mm"/"-hh:mm".
// With `fractional`, a fraction of one or more digits is required after the seconds;
// without it, a fraction is refused. A text without a zone never reads.
std::optional<Instant> parse(std::string_view text, bool fractional);

// Reads either form: with fractional seconds first, then without.
std::optional<Instant> parseEither(std::string_view text);

// UTC text with "Z"; `fractional` adds exactly three fraction digits (milliseconds).
std::string format(Instant instant, bool fractional = false);

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
long long daysFromCivil(int year, int month, int day);
void civilFromDays(long long days, int& year, int& month, int& day);

}  // namespace qv::iso8601
