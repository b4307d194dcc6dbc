#pragma once

#include <optional>
#include <string_view>

#include "WidgetCore/Instant.h"

namespace qv::RetryDelay {

// Seconds to wait from a "Retry-After" value, 0 ... 3600: a number (C syntax, blanks and tabs
// around it allowed) or an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") counted from `now`.
// Anything else, and no value, gives 0.
double seconds(std::optional<std::string_view> value, Instant now);

}  // namespace qv::RetryDelay
