/*
 * Checks the client's request signing and device keys against OpenSSL. Messages and signatures
 * built by the client are compared with fixture vectors produced by an openssl script. Each
 * signature is verified both by the OpenSSL library in this process and by the openssl
 * command-line tool. Other tests pin the domain tags, the rules for raw private keys, the compact
 * public-key form, the nonce format and the hex and base64 helpers.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include <QProcess>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "Taldorix/Market/Crypto.h"
#include "Taldorix/Market/DeviceKey.h"
#include "Taldorix/Market/DomainTags.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/Signing.h"
#include "TestSupport.h"
#include "WidgetCore/Json.h"

using namespace qv::market;
using qv::testsupport::TempFolder;

namespace {

std::string fromHex(const std::string& hex) {
    std::string bytes;
    // Each pair of hex digits becomes one byte; a trailing odd digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string base64Decode(const std::string& text) {
    return QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString();
}

qv::json::Json vectors() {
    // The fixture directory comes from the build through `QUILLAVEN_FIXTURES`.
    std::ifstream in(std::string(QUILLAVEN_FIXTURES) + "/market/openssl-signing-vectors.json");
    std::stringstream text;
    text << in.rdbuf();
    return qv::json::parse(text.str());
}

// An independent check of a DER signature with the OpenSSL library (not the client's code).
bool verifyWithLibrary(const std::string& pem, const std::string& message, const std::string& der) {
    // A PEM that does not parse leaves `key` null, so `ok` becomes false without a verify call.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // `EVP_DigestVerify` hashes the message with SHA-256 and checks the DER signature in one call.
    bool ok = key && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
              EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(der.data()), der.size(),
                               reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

void writeFile(const std::filesystem::path& path, const std::string& data) {
    // Binary mode keeps the exact bytes of the message and the signature.
    std::ofstream(path, std::ios::binary) << data;
}

}  // namespace

TEST(DomainTags, HaveTheirFixedTexts) {
    // Each tag ends in a newline, so it forms the first line of the message it prefixes.
    EXPECT_EQ(tags::request, "QLV-DESKTOP-REQ/1\n");
    EXPECT_EQ(tags::enrollment, "QLV-DESKTOP-ENR1\n");
    EXPECT_EQ(tags::webSocketProof, "QLV-WS-PRF/1\n");
    EXPECT_EQ(tags::release, "QLV-DESKTOP-RELEASE-ED/01\n");
}

// The messages built by the client are byte for byte those the openssl script signed, the
// key read from its raw form is openssl's key, and each side's signatures verify with the other.
TEST(OpensslVectors, SignaturesVerifyBothWays) {
    auto v = vectors();
    const std::string raw = fromHex(v["raw_key_hex"].get<std::string>());
    const std::string pem = v["public_key_pem"].get<std::string>();
    const DeviceKey key = DeviceKey::fromRaw(raw);
    // Deriving the public key from the raw private bytes must give openssl's PEM text exactly.
    EXPECT_EQ(key.publicKeyPem(), pem);
    EXPECT_EQ(key.raw(), raw);

    const auto& list = v["vectors"];
    // The first vector is a request message and the second an enrollment message.
    EXPECT_EQ(base64Decode(list[0]["message_base64"].get<std::string>()),
              requestMessage("/api/v1/desktop/prices", "1700000000", v["request_nonce"].get<std::string>(),
                             v["request_body"].get<std::string>()));
    EXPECT_EQ(base64Decode(list[1]["message_base64"].get<std::string>()),
              enrollmentMessage(v["enrollment_challenge"].get<std::string>()));

    TempFolder dir;
    writeFile(dir.path() / "pub.pem", pem);
    for (const auto& vector : list) {
        const std::string message = base64Decode(vector["message_base64"].get<std::string>());
        // openssl's signature, checked against the public key as the client derives it.
        EXPECT_TRUE(verifyWithLibrary(key.publicKeyPem(), message,
                                      base64Decode(vector["signature_der_base64"].get<std::string>())));
        // The client's signature, checked by the openssl command-line tool.
        const std::string ours = key.sign(message);
        writeFile(dir.path() / "message.bin", message);
        writeFile(dir.path() / "signature.der", ours);
        QProcess openssl;
        // `dgst -sha256 -verify` checks the client's DER signature against the public key written
        // to `pub.pem`.
        openssl.start("openssl", {"dgst", "-sha256", "-verify", QString::fromStdString((dir.path() / "pub.pem").string()),
                                  "-signature", QString::fromStdString((dir.path() / "signature.der").string()),
                                  QString::fromStdString((dir.path() / "message.bin").string())});
        // Without the tool, the whole test is skipped, even after earlier vectors have passed.
        if (!openssl.waitForStarted(5000)) GTEST_SKIP() << "the openssl tool is not installed";
        ASSERT_TRUE(openssl.waitForFinished(10000));
        EXPECT_EQ(openssl.exitCode(), 0);
        // The tool's success text is compared after its trailing newline is trimmed.
        EXPECT_EQ(openssl.readAllStandardOutput().trimmed(), "Verified OK");
    }
}

TEST(DeviceKey, RefusesRawFormsThatAreNotAKey) {
    const std::string order = fromHex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
    std::string orderMinusOne = order;
    // The order's last byte is 0x51, so writing 0x50 there gives the order minus one.
    orderMinusOne.back() = static_cast<char>(0x50);
    struct Case {
        const char* name;
        std::string raw;
        bool valid;
    } cases[] = {
        {"31 bytes", std::string(31, '\x01'), false},
        {"33 bytes", std::string(33, '\x01'), false},
        {"zero", std::string(32, '\0'), false},
        {"the group order", order, false},
        {"all ones", std::string(32, '\xff'), false},
        {"one", std::string(31, '\0') + '\x01', true},
        {"order minus one", orderMinusOne, true},
    };
    for (const auto& c : cases) {
        if (c.valid) {
            EXPECT_EQ(DeviceKey::fromRaw(c.raw).raw(), c.raw) << c.name;
        } else {
            try {
                DeviceKey::fromRaw(c.raw);
                ADD_FAILURE() << c.name;
            } catch (const CryptoError& error) {
                // Never the key bytes in the text.
                EXPECT_EQ(std::string(error.what()).find(crypto::hexString(c.raw)), std::string::npos);
            }
        }
    }
}

TEST(DeviceKey, GeneratesDistinctCompactKeysThatSignVerifiably) {
    const DeviceKey a = DeviceKey::generate();
    const DeviceKey b = DeviceKey::generate();
    EXPECT_NE(a.raw(), b.raw());
    EXPECT_EQ(a.raw().size(), 32u);
    // Rebuilding a key from its raw bytes gives an equal key.
    EXPECT_EQ(DeviceKey::fromRaw(a.raw()), a);
    const std::string pem = a.publicKeyPem();
    EXPECT_EQ(pem.rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
    EXPECT_EQ(pem.back(), '\n');
    EXPECT_TRUE(verifyWithLibrary(pem, "message", a.sign("message")));
    // A changed message and another device's public key must both fail to verify.
    EXPECT_FALSE(verifyWithLibrary(pem, "massage", a.sign("message")));
    EXPECT_FALSE(verifyWithLibrary(b.publicKeyPem(), "message", a.sign("message")));

    // The compact form: the public point's y is the smaller of y and p - y.
    for (int i = 0; i < 8; ++i) {
        const std::string keyPem = DeviceKey::generate().publicKeyPem();
        BIO* bio = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
        EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        BIGNUM* y = nullptr;
        ASSERT_EQ(EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_Y, &y), 1);
        BIGNUM* p = nullptr;
        // `p` is used only to form `p - y`.
        BN_hex2bn(&p, "ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
        BIGNUM* mirror = BN_new();
        BN_sub(mirror, p, y);
        // y must not exceed p - y.
        EXPECT_LE(BN_cmp(y, mirror), 0);
        BN_free(mirror);
        BN_free(p);
        BN_free(y);
        EVP_PKEY_free(key);
    }
}

TEST(Signing, RequestMessageHasSixLinesAndTheBodyHash) {
    const std::string body = R"({"assets":["usd-irt"],"source":"vantiro"})";
    // The nonce is 43 'n' characters, the same length as a real nonce.
    const std::string message = requestMessage("/api/v1/desktop/prices", "1700000123", std::string(43, 'n'), body);
    const std::string expectedHash = crypto::hexString(crypto::sha256(body));
    // Lines are the tag, the method, the path, the time and the nonce, each ending in a newline,
    // then the body's SHA-256 in lowercase hex with no newline after it.
    EXPECT_EQ(message, "QLV-DESKTOP-REQ/1\nPOST\n/api/v1/desktop/prices\n1700000123\n" + std::string(43, 'n') + "\n" +
                           expectedHash);
    // 23 is the 18-character tag plus "POST\n".
    EXPECT_EQ(message.substr(0, 23), "QLV-DESKTOP-REQ/1\nPOST\n");
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 5);
    EXPECT_EQ(expectedHash.size(), 64u);
    // 60 is the 17-character enrollment tag plus the 43-character challenge.
    EXPECT_EQ(enrollmentMessage(std::string(43, 'c')).size(), 60u);
}

TEST(Signing, NoncesAreFreshBase64UrlTokens) {
    // 200 nonces that are all distinct show they are not repeated.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string nonce = MarketAPI::nonce();
        EXPECT_TRUE(isToken(nonce)) << nonce;
        EXPECT_EQ(nonce.find_first_of("+/="), std::string::npos);
        seen.insert(nonce);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Signing, HexAndBase64Forms) {
    // Lowercase hex, two digits per byte, with leading zeros kept.
    EXPECT_EQ(crypto::hexString(std::string("\x00\x0f\xa0\xff", 4)), "000fa0ff");
    // The well-known SHA-256 digest of empty input.
    EXPECT_EQ(crypto::hexString(crypto::sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(crypto::base64("\xfb\xff"), "+/8=");
    // The URL form swaps `+` for `-` and `/` for `_` and drops the padding.
    EXPECT_EQ(crypto::base64Url("\xfb\xff"), "-_8");
}
