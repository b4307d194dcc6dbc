/*
 * Wraps nlohmann::json with depth and finiteness checks and typed member readers, turning each
 * failure they catch into DecodeError. parse measures bracket nesting in one pass, then lets the
 * library parse and rewraps its exceptions. The member readers share one pattern. find treats
 * missing and null members alike. The as* conversions judge the type without throwing. The
 * optional*, require* and lenient* families differ only in what they do when that judgement fails.
 */
#include "WidgetCore/Json.h"

#include "WidgetCore/JsonLimits.h"

#include <cmath>
#include <limits>

namespace qv::json {
namespace {

// Builds the message as: member "key": expected a string. Missing and wrongly typed members give
// the same text.
[[noreturn]] void fail(std::string_view key, std::string_view expected) {
    throw DecodeError("member \"" + std::string(key) + "\": expected " + std::string(expected));
}

// Templated so one function serves both Json and OrderedJson. Iterating an object visits its
// values, so every nested float is checked.
template <typename J>
void checkFinite(const J& value) {
    if (value.is_number_float() && !std::isfinite(value.template get<double>()))
        throw DecodeError("non-finite number cannot be written as JSON");
    if (value.is_structured())
        for (const auto& element : value) checkFinite(element);
}

// Refuses nesting past maxDepth in one pass over the text before anything is built. Brackets
// inside strings do not count; the parser itself judges everything else.
void checkDepth(std::string_view text) {
    // Depth may go below zero on stray closing brackets. Only the upper limit is enforced here;
    // the parser judges balance.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Throws on the first bracket that opens level maxDepth + 1, before the library builds
            // anything.
            if (++depth > maxDepth)
                throw DecodeError("malformed JSON: nested more than " + std::to_string(maxDepth) + " levels deep");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

}  // namespace

Json parse(std::string_view text) {
    checkDepth(text);
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Only Json::exception is rewrapped. Any other exception type passes through unchanged.
        throw DecodeError(std::string("malformed JSON: ") + e.what());
    }
}

std::string dump(const Json& value) {
    checkFinite(value);
    // An indent of −1 writes compact text with no newlines. The strict handler makes the library
    // throw its own exception on invalid UTF-8 in a string; dump does not convert that exception.
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
}

std::string dump(const OrderedJson& value) {
    checkFinite(value);
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::strict);
}

void requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) throw DecodeError(std::string(what) + ": expected an object");
}

void requireArray(const Json& value, std::string_view what) {
    if (!value.is_array()) throw DecodeError(std::string(what) + ": expected an array");
}

const Json* find(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    // A null member counts as absent. Callers of optional* and lenient* see null and missing
    // alike.
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<std::string> asString(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<double> asDouble(const Json& v) {
    // Integer values also pass and come back converted to double.
    if (!v.is_number()) return std::nullopt;  // is_number is false for Booleans
    return v.get<double>();
}

std::optional<std::int64_t> asInt(const Json& v, WholeFloat whole) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        // An unsigned value above INT64_MAX gives no value rather than wrapping.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float() && whole == WholeFloat::accept) {
        // Example: 3.0 with accept gives 3. 3.5, or 3.0 with refuse, gives no value.
        double d = v.get<double>();
        // 2^63 itself is out of range, so compare below it.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<bool> asBool(const Json& v) {
    if (!v.is_boolean()) return std::nullopt;
    return v.get<bool>();
}

std::string requireString(const Json& o, std::string_view key) {
    // optionalString throws for a wrong type itself. This fallback to fail is reached only when
    // the member is missing or null.
    if (auto v = optionalString(o, key)) return *v;
    fail(key, "a string");
}

std::optional<std::string> optionalString(const Json& o, std::string_view key) {
    const Json* m = find(o, key);
    if (!m) return std::nullopt;
    if (auto v = asString(*m)) return v;
    fail(key, "a string");
}

double requireDouble(const Json& o, std::string_view key) {
    if (auto v = optionalDouble(o, key)) return *v;
    fail(key, "a number");
}

std::optional<double> optionalDouble(const Json& o, std::string_view key) {
    const Json* m = find(o, key);
    if (!m) return std::nullopt;
    if (auto v = asDouble(*m)) return v;
    fail(key, "a number");
}

std::int64_t requireInt(const Json& o, std::string_view key, WholeFloat whole) {
    if (auto v = optionalInt(o, key, whole)) return *v;
    fail(key, "an integer");
}

std::optional<std::int64_t> optionalInt(const Json& o, std::string_view key, WholeFloat whole) {
    const Json* m = find(o, key);
    if (!m) return std::nullopt;
    if (auto v = asInt(*m, whole)) return v;
    fail(key, "an integer");
}

bool requireBool(const Json& o, std::string_view key) {
    if (auto v = optionalBool(o, key)) return *v;
    fail(key, "a Boolean");
}

std::optional<bool> optionalBool(const Json& o, std::string_view key) {
    const Json* m = find(o, key);
    if (!m) return std::nullopt;
    if (auto v = asBool(*m)) return v;
    fail(key, "a Boolean");
}

std::optional<std::string> lenientString(const Json& o, std::string_view key) {
    const Json* m = find(o, key);
    // Never throws. Missing, null and wrong-typed members all give no value.
    return m ? asString(*m) : std::nullopt;
}

std::optional<double> lenientDouble(const Json& o, std::string_view key) {
    const Json* m = find(o, key);
    return m ? asDouble(*m) : std::nullopt;
}

std::optional<std::int64_t> lenientInt(const Json& o, std::string_view key, WholeFloat whole) {
    const Json* m = find(o, key);
    return m ? asInt(*m, whole) : std::nullopt;
}

std::optional<bool> lenientBool(const Json& o, std::string_view key) {
    const Json* m = find(o, key);
    return m ? asBool(*m) : std::nullopt;
}

}  // namespace qv::json
