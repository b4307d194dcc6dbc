#pragma once

// Small crypto helpers of the market client on OpenSSL.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv::market::crypto {

// The 32-byte SHA-256 digest.
std::string sha256(std::string_view data);
// Bytes as lowercase hexadecimal, two digits each.
std::string hexString(std::string_view bytes);
// Standard base64 with padding, no line breaks.
std::string base64(std::string_view bytes);
// base64url without padding ("+" to "-", "/" to "_", no "=").
std::string base64Url(std::string_view bytes);
// Bytes from the system's secure generator; nullopt when it fails.
std::optional<std::string> randomBytes(std::size_t count);
// Overwrites a secret before its storage is released.
void wipe(std::string& secret);

}  // namespace qv::market::crypto
