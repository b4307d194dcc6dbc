#pragma once

// Typed access to JSON with the two reading rules of the system:
// strict (service answers and shared files: a wrong member fails the whole value)
// and lenient (the user's own settings: a wrong member is skipped).
// A Boolean is never a number, and a number with a fraction part or exponent
// form ("1.0") is not an integer unless the caller allows whole floats.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "WidgetCore/JsonFwd.h"

#include "WidgetCore/Errors.h"

namespace qv::json {


enum class WholeFloat { refuse, accept };

// Parses UTF-8 JSON text; any syntax or encoding fault is a DecodeError.
Json parse(std::string_view text);

// Serialises compactly; a non-finite number anywhere is refused with a DecodeError
// rather than written as null.
std::string dump(const Json& value);
std::string dump(const OrderedJson& value);

// Strict readers: the member must be present (require*) or may be missing or null
// (optional*); a present member of another type throws DecodeError.
void requireObject(const Json& value, std::string_view what = "value");
void requireArray(const Json& value, std::string_view what = "value");
std::string requireString(const Json& object, std::string_view key);
std::optional<std::string> optionalString(const Json& object, std::string_view key);
double requireDouble(const Json& object, std::string_view key);
std::optional<double> optionalDouble(const Json& object, std::string_view key);
std::int64_t requireInt(const Json& object, std::string_view key, WholeFloat whole = WholeFloat::refuse);
std::optional<std::int64_t> optionalInt(const Json& object, std::string_view key,
                                        WholeFloat whole = WholeFloat::refuse);
bool requireBool(const Json& object, std::string_view key);
std::optional<bool> optionalBool(const Json& object, std::string_view key);

// Value conversions used by the readers above, for array elements and the like.
std::optional<std::string> asString(const Json& value);
std::optional<double> asDouble(const Json& value);
std::optional<std::int64_t> asInt(const Json& value, WholeFloat whole = WholeFloat::refuse);
std::optional<bool> asBool(const Json& value);

// Lenient readers: absent when the member is missing, null or of another type.
std::optional<std::string> lenientString(const Json& object, std::string_view key);
std::optional<double> lenientDouble(const Json& object, std::string_view key);
std::optional<std::int64_t> lenientInt(const Json& object, std::string_view key,
                                       WholeFloat whole = WholeFloat::refuse);
std::optional<bool> lenientBool(const Json& object, std::string_view key);

// The member if present and not null, else nullptr.
const Json* find(const Json& object, std::string_view key);

}  // namespace qv::json
