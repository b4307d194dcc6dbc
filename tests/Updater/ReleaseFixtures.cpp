/*
 * Builds the signed release material that the release tests verify against. It locates files in
 * the release fixture folder, loads the raw test public key from its Base64 text, and signs
 * messages with the PEM test private key through OpenSSL. envelope chains the other helpers: it
 * signs the signing tag followed by the payload, Base64-encodes both the payload and the
 * signature, and wraps them in a JSON object. goodManifest builds a manifest whose URL, digest,
 * size and bundle id satisfy the verifier's rules for the given host.
 */
#include "Updater/ReleaseFixtures.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "ReleaseCheck/ReleaseVerify.h"
#include "ReleaseCheck/StrictBase64.h"
#include "WidgetCore/Json.h"

namespace qv::test {

std::filesystem::path releaseFixture(std::string_view name) {
    return std::filesystem::path(QUILLAVEN_FIXTURES) / "release" / std::string(name);
}

std::string releaseTestKey() {
    // At most 4096 bytes are read. Only trailing line feeds and spaces are stripped, because
    // decodeBase64 rejects any white space; a carriage return or leading blank would still make
    // decoding fail.
    std::string text = release::readBounded(releaseFixture("release-test-public-key.txt"), 4096);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    auto key = release::decodeBase64(text);
    // A nullopt from the strict decoder means the fixture is not canonical padded Base64.
    if (!key) throw std::runtime_error("bad test public key");
    return *key;
}

std::string signWithTestKey(std::string_view message) {
    const std::string path = releaseFixture("release-test-key.pem").string();
    // The unique_ptr closes the file on every exit, including the throws below.
    std::unique_ptr<FILE, decltype(&fclose)> file(fopen(path.c_str(), "r"), &fclose);
    if (!file) throw std::runtime_error("no test private key");
    // No password callback is given, so the PEM key must be unencrypted; a null result is caught
    // by the combined check below.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr),
                                                            &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // An Ed25519 signature is 64 bytes. length goes in as the buffer size and comes back as the
    // bytes written.
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    // Ed25519 signs in one shot, so the digest argument is null and EVP_DigestSign takes the whole
    // message; any failed step throws the same error.
    if (!key || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1)
        throw std::runtime_error("signing failed");
    return std::string(reinterpret_cast<const char*>(signature), length);
}

std::string toBase64(std::string_view bytes) {
    // Each 3 input bytes become 4 characters, rounded up, plus one byte for the NUL that
    // EVP_EncodeBlock writes. For a 64-byte signature this is 4 * 22 + 1 = 89.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // n excludes the NUL, so resizing drops it.
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::string envelope(std::string_view payload) {
    json::OrderedJson object;
    object["payload"] = toBase64(payload);
    // The tag goes before the payload; the verify tests refuse a signature over the payload alone
    // or with the tag after it.
    object["signature"] = toBase64(signWithTestKey(std::string(release::signingTag) + std::string(payload)));
    // OrderedJson keeps "payload" before "signature" in the dumped text.
    return object.dump();
}

ReleaseMetadata goodManifest(std::string_view host, std::string version) {
    ReleaseMetadata m;
    m.version = version;
    // The URL must name the same host and version as the manifest; the verify tests refuse either
    // one changed.
    m.url = ReleaseMetadata::base(host) + "/" + version + "/Taldorix-macOS.zip";
    // 64 lower-case hex characters, the length of a SHA-256 digest; an upper-case digest is
    // refused.
    m.sha256 = std::string(64, 'a');
    m.size = 4096;
    m.minimumMacOS = "13.0";
    m.bundleID = std::string(ReleaseMetadata::identifier);
    return m;
}

}  // namespace qv::test
