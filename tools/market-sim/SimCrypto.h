#pragma once

// The service's own checks, written apart from the client's signing code so each can be
// held against the other.

#include <optional>
#include <string>
#include <string_view>

namespace sim::crypto {

// Whether `pem` is a SubjectPublicKeyInfo of a P-256 key.
bool isP256PublicKey(const std::string& pem);
// ECDSA P-256 SHA-256 check of a DER signature.
bool verify(const std::string& publicKeyPem, std::string_view message, std::string_view derSignature);
std::string sha256Hex(std::string_view data);
// 32 random bytes as 43 characters of base64url.
std::string randomToken();
// Strict standard base64 (padding required, no other characters).
std::optional<std::string> base64Decode(std::string_view text);
// Random 64-bit seed.
unsigned long long randomSeed();

}  // namespace sim::crypto
