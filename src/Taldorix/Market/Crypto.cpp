/*
 * Thin OpenSSL wrappers for hashing, hex and base64 encoding, random bytes and wiping secrets, all
 * on byte strings held in std::string.
 */
#include "Taldorix/Market/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace qv::market::crypto {

std::string sha256(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string hexString(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        // High nibble first: byte 0xa7 gives "a7".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

std::string base64(std::string_view bytes) {
    // Four characters per started group of three bytes: 5 bytes take 4 × 2 = 8.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::string base64Url(std::string_view bytes) {
    std::string text = base64(bytes);
    std::string out;
    out.reserve(text.size());
    // Example: bytes fb ff encode as "+/8=" and come out as "-_8".
    for (char c : text) {
        if (c == '+') out.push_back('-');
        else if (c == '/') out.push_back('_');
        else if (c != '=') out.push_back(c);
    }
    return out;
}

std::optional<std::string> randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // RAND_bytes returns 1 only on success; any other result yields nullopt.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return bytes;
}

void wipe(std::string& secret) {
    // clear() only resets the length, so the bytes are cleansed first; OPENSSL_cleanse is not
    // optimized away.
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

}  // namespace qv::market::crypto
