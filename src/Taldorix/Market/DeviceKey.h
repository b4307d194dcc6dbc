#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv::market {

// A failure of the crypto library (a key that is not a key, a signing failure). Its text
// never carries key material.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The device's P-256 ECDSA signing key. Copies share one immutable key.
class DeviceKey {
public:
    // The raw form: exactly 32 bytes, the secret scalar big-endian, 1 <= d < n.
    static constexpr std::size_t rawSize = 32;

    // Throws CryptoError for a wrong length or a scalar out of range.
    static DeviceKey fromRaw(std::string_view bytes);
    // A fresh random key whose public point has the compact form (y is the smaller root).
    static DeviceKey generate();

    DeviceKey(const DeviceKey&) = default;
    DeviceKey& operator=(const DeviceKey&) = default;
    ~DeviceKey();

    // The 32-byte raw form (secret: never log it).
    std::string raw() const;
    // SubjectPublicKeyInfo PEM, 64-character lines, ending with a line feed.
    std::string publicKeyPem() const;
    // ECDSA over SHA-256 of `message`, DER (the ASN.1 sequence of r and s).
    std::string sign(std::string_view message) const;

    bool operator==(const DeviceKey& other) const;

private:
    struct Impl;
    explicit DeviceKey(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> d_;
};

}  // namespace qv::market
