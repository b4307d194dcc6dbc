#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "WidgetCore/JsonFwd.h"

namespace qv::market {

// The market service's grant for this device's key.
struct Enrollment {
    std::string deviceID;
    std::int64_t expiresAt = 0;  // Unix seconds

    // Strict: "device_id" a string, "expires_at" a whole number within 64 bits; other keys
    // are ignored. Throws DecodeError.
    static Enrollment fromJson(const json::Json& value);
    // Compact JSON with "device_id" then "expires_at".
    std::string encode() const;

    bool operator==(const Enrollment&) const = default;
};

// Challenges, device ids and nonces: exactly 43 characters of A-Z, a-z, 0-9, "_" and "-".
bool isToken(std::string_view text);

}  // namespace qv::market
