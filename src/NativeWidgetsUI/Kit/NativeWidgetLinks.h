#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Instant.h"

namespace qv::NativeWidgetLinks {

// The deep links a tap on a widget face sends back to the application:
// "quillaven://calendar?date=<Tehran day key>", "quillaven://note?id=<note id>" and
// "quillaven://history?id=<asset id>".
std::string calendar(Instant date);
std::string note(std::string_view id);
std::string rate(std::string_view id);

// A query value with every byte outside the unreserved set (letters, digits, "-", ".", "_",
// "~") written as "%XX" (upper case), "+", "&", "=" and "%" included.
std::string percentEncode(std::string_view value);
// The inverse; nothing for a "%" not followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace qv::NativeWidgetLinks
