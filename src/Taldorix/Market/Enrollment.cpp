/*
 * Reads and writes the enrollment record as JSON, strict on field types and with a fixed key order
 * on output, and checks the token form used by challenges, device ids and nonces.
 */
#include "Taldorix/Market/Enrollment.h"

#include "WidgetCore/Json.h"

namespace qv::market {

Enrollment Enrollment::fromJson(const json::Json& value) {
    json::requireObject(value, "enrollment");
    Enrollment enrollment;
    enrollment.deviceID = json::requireString(value, "device_id");
    enrollment.expiresAt = json::requireInt(value, "expires_at", json::WholeFloat::accept);
    return enrollment;
}

std::string Enrollment::encode() const {
    json::OrderedJson object;
    object["device_id"] = deviceID;
    object["expires_at"] = expiresAt;
    return json::dump(object);
}

bool isToken(std::string_view text) {
    // 43 is the unpadded base64url length of 32 bytes, the size MarketAPI::nonce draws.
    if (text.size() != 43) return false;
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace qv::market
