/*
 * Builds the exact texts the device key signs, each opening with its own tag: request fields
 * joined by line feeds, or the raw challenge.
 */
#include "Taldorix/Market/Signing.h"

#include "Taldorix/Market/Crypto.h"
#include "Taldorix/Market/DomainTags.h"

namespace qv::market {

std::string requestMessage(std::string_view urlPath, std::string_view time, std::string_view nonce,
                           std::string_view body) {
    std::string message(tags::request);
    message += "POST\n";
    message += urlPath;
    message += '\n';
    message += time;
    message += '\n';
    message += nonce;
    message += '\n';
    // Only the body's SHA-256 in hex goes in, so any body adds a fixed 64 characters rather than
    // its own bytes.
    message += crypto::hexString(crypto::sha256(body));
    return message;
}

std::string enrollmentMessage(std::string_view challenge) {
    std::string message(tags::enrollment);
    message += challenge;
    return message;
}

}  // namespace qv::market
