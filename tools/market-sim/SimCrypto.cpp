/*
 * Wraps OpenSSL for the simulator's checks: PEM public keys are parsed and accepted only as EC
 * keys on the P-256 curve, ECDSA SHA-256 signatures in DER are verified against them, and digests
 * and random tokens are produced. Base64 decoding is passed on to the strict decoder in
 * ReleaseCheck, and every OpenSSL object is freed through a unique_ptr deleter.
 */
#include "SimCrypto.h"

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include "ReleaseCheck/StrictBase64.h"

namespace sim::crypto {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Returns nullptr for unparsable PEM, a key of any other type, or an EC key on any other curve, so
// callers only need a null check.
Pkey readPublicKey(const std::string& pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    if (!bio) return nullptr;
    Pkey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || !EVP_PKEY_is_a(key.get(), "EC")) return nullptr;
    char group[64] = {};
    std::size_t length = 0;
    // The curve name can come back under either the OpenSSL name or the NIST name, so both are
    // accepted; `length` bounds the copy to the bytes actually written.
    if (EVP_PKEY_get_group_name(key.get(), group, sizeof group, &length) != 1) return nullptr;
    std::string name(group, length);
    if (name != "prime256v1" && name != "P-256") return nullptr;
    return key;
}

}  // namespace

bool isP256PublicKey(const std::string& pem) { return readPublicKey(pem) != nullptr; }

// False when the key is not P-256 or the context cannot be set up, as well as when the signature
// does not match.
bool verify(const std::string& publicKeyPem, std::string_view message, std::string_view derSignature) {
    Pkey key = readPublicKey(publicKeyPem);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) return false;
    // EVP_DigestVerify gives 1 only for a matching signature; 0 and negative error values both
    // become false.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(derSignature.data()), derSignature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

// Lowercase hex, high nibble first: a byte 0xA7 becomes "a7", so a SHA-256 digest gives 64
// characters.
std::string sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 15]);
    }
    return text;
}

std::string randomToken() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    unsigned int buffer = 0;
    int bits = 0;
    // Bytes are pushed into `buffer` and drained six bits at a time; at most 13 bits are pending,
    // so the low bits read are never lost to the shift.
    for (unsigned char byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text.push_back(alphabet[(buffer >> bits) & 63]);
        }
    }
    // 256 bits leave 4 over after 42 characters; they are shifted up by 2 and zero-filled to make
    // the 43rd, with no padding character.
    if (bits > 0) text.push_back(alphabet[(buffer << (6 - bits)) & 63]);
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) { return qv::release::decodeBase64(text); }

unsigned long long randomSeed() {
    unsigned long long seed = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&seed), sizeof seed);
    return seed;
}

}  // namespace sim::crypto
