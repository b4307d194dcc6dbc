/*
 * Tests the release verification code. It checks the strict Base64 decoder, and it checks
 * release::verify against envelopes made by the OpenSSL tool and by the fixture helpers. It covers
 * the envelope size limit, every kind of broken envelope sorted by the exception class expected,
 * how the key file is read, and that the shipped product key differs from the test key. A last
 * test checks that release::digest hashes a whole file descriptor from its start in pieces. Most
 * verify calls go through verifyWithFile, which passes only the fixture key file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include "Market/TestSupport.h"
#include "ReleaseCheck/ReleaseVerify.h"
#include "ReleaseCheck/StrictBase64.h"
#include "Updater/ReleaseFixtures.h"
#include "WidgetCore/Json.h"

namespace qv {
namespace {

using test::envelope;
using test::goodManifest;
using test::releaseFixture;

// Must equal the host recorded in envelopes.json, and it is the host that goodManifest builds URLs
// for.
constexpr std::string_view host = "127.0.0.1:4443";

std::filesystem::path writeFile(const std::filesystem::path& path, std::string_view text) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

ReleaseMetadata verifyWithFile(std::string_view body) {
    // With no key handed in, the key comes only from the fixture file.
    return release::verify(body, releaseFixture("release-test-public-key.txt"), std::nullopt, host);
}

TEST(StrictBase64, AcceptsOnlyCanonicalPaddedText) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", std::string()},
        {"Zg==", std::string("f")},
        {"Zm8=", std::string("fo")},
        {"Zm9v", std::string("foo")},
        {"+/+/", std::string("\xfb\xff\xbf")},
        {"Zg", std::nullopt},          // padding required
        {"Zg=", std::nullopt},
        {"Zh==", std::nullopt},        // unused bits set
        {"Zm9=", std::nullopt},
        {"Zm9v\n", std::nullopt},      // no white space
        {" Zm9v", std::nullopt},
        {"Zm 9v", std::nullopt},
        {"Z===", std::nullopt},
        {"Zg==Zg==", std::nullopt},    // padding only at the end
        {"Zm=v", std::nullopt},
        {"Zm9-", std::nullopt},        // not the URL alphabet
        {"Zm9_", std::nullopt},
    };
    // A nullopt expectation means the text must be rejected; the optionals are compared whole,
    // bytes included.
    for (const auto& c : cases) EXPECT_EQ(release::decodeBase64(c.text), c.bytes) << c.text;
}

TEST(ReleaseVerify, AcceptsEnvelopesSignedByTheOpensslTool) {
    // The vectors are read bounded to 64 KiB and re-serialised with dump, so verify sees JSON
    // text, not the fixture's own formatting.
    const auto vectors = json::parse(release::readBounded(releaseFixture("envelopes.json"), 1 << 16));
    const std::string vectorHost = vectors["host"].get<std::string>();
    ASSERT_EQ(vectorHost, host);
    std::vector<std::string> versions;
    for (const auto& item : vectors["envelopes"]) {
        const std::string body = item.dump();
        versions.push_back(verifyWithFile(body).version);
        // The same with the key handed in.
        const std::string key = test::releaseTestKey();
        EXPECT_EQ(release::verify(body, releaseFixture("release-test-public-key.txt"), key, host).version,
                  versions.back());
    }
    // The fixture holds exactly these two envelopes, in this order.
    EXPECT_EQ(versions, (std::vector<std::string>{"2.4.0", "3.0.1"}));
}

TEST(ReleaseVerify, EnvelopeOfExactlyTheLimitIsExaminedOneByteMoreIsRefused) {
    const std::string payload = goodManifest(host).toJson().dump();
    std::string body = envelope(payload);
    // Pad with an ignored member up to the limit.
    body.pop_back();
    body += ",\"pad\":\"\"}";
    body.insert(body.size() - 2, std::string(release::envelopeLimit - body.size(), 'x'));
    ASSERT_EQ(body.size(), release::envelopeLimit);
    EXPECT_EQ(verifyWithFile(body).version, "2.4.0");
    // One more x inside the pad string makes the body envelopeLimit + 1 bytes.
    body.insert(body.size() - 2, "x");
    EXPECT_THROW(verifyWithFile(body), release::IntegrityError);
    // Over the limit, not even JSON is read.
    EXPECT_THROW(verifyWithFile(std::string(release::envelopeLimit + 1, '{')), release::IntegrityError);
}

TEST(ReleaseVerify, RefusesEveryBrokenEnvelope) {
    const std::string payload = goodManifest(host).toJson().dump();
    const std::string good = envelope(payload);
    const auto parsed = json::parse(good);
    const std::string payload64 = parsed["payload"].get<std::string>();
    const std::string signature64 = parsed["signature"].get<std::string>();
    // make wraps arbitrary Base64 texts as an envelope. signedAs signs one message but ships
    // another payload, so a mismatch between the signed text and the payload can be built.
    auto make = [](const std::string& p, const std::string& s) {
        json::OrderedJson o;
        o["payload"] = p;
        o["signature"] = s;
        return o.dump();
    };
    auto signedAs = [&](const std::string& message, const std::string& p) {
        return make(test::toBase64(p), test::toBase64(test::signWithTestKey(message)));
    };
    // Changes one manifest field and then signs it correctly, so only the manifest rules can
    // refuse it.
    auto manifestWith = [&](const std::function<void(ReleaseMetadata&)>& change) {
        ReleaseMetadata m = goodManifest(host);
        change(m);
        return envelope(m.toJson().dump());
    };
    // Malformed JSON, or a wrong shape of the envelope or of the signed manifest, gives
    // DecodeError. Bad Base64, a failing signature or a broken manifest rule gives IntegrityError.
    // "signed payload not JSON" expects decoding, so its signature must pass before the payload is
    // parsed.
    enum class Error { integrity, decoding };
    struct Case {
        const char* name;
        std::string body;
        Error error;
    };
    const std::string tag(release::signingTag);
    const Case cases[] = {
        {"not JSON", "payload", Error::decoding},
        {"an array", "[]", Error::decoding},
        {"no signature", "{\"payload\":\"" + payload64 + "\"}", Error::decoding},
        {"payload a number", "{\"payload\":1,\"signature\":\"" + signature64 + "\"}", Error::decoding},
        {"payload not Base64", make(payload64 + "!", signature64), Error::integrity},
        {"payload with a line end", make(payload64.substr(0, 8) + "\n" + payload64.substr(8), signature64),
         Error::integrity},
        {"signature without padding", make(payload64, signature64.substr(0, signature64.size() - 2)),
         Error::integrity},
        {"signature of another payload", make(test::toBase64(payload + " "), signature64), Error::integrity},
        {"signed without the tag", signedAs(payload, payload), Error::integrity},
        {"tag after the payload", signedAs(payload + tag, payload), Error::integrity},
        {"another tag", signedAs("QLV-DESKTOP-REQ/1\n" + payload, payload), Error::integrity},
        {"short signature", make(payload64, test::toBase64(std::string(63, 'a'))), Error::integrity},
        {"signed payload not JSON", signedAs(tag + "manifest", "manifest"), Error::decoding},
        {"manifest missing team_id", envelope(R"({"version":"2.4.0"})"), Error::decoding},
        {"minimum system 14.0", manifestWith([](auto& m) { m.minimumMacOS = "14.0"; }), Error::integrity},
        {"url of another version", manifestWith([](auto& m) { m.url = ReleaseMetadata::base(host) + "/2.4.1/Taldorix-macOS.zip"; }),
         Error::integrity},
        {"another bundle id", manifestWith([](auto& m) { m.bundleID = "ir.taldorix.other"; }), Error::integrity},
        {"another host", manifestWith([](auto& m) { m.url = ReleaseMetadata::base("127.0.0.1:1") + "/2.4.0/Taldorix-macOS.zip"; }),
         Error::integrity},
        {"upper-case digest", manifestWith([](auto& m) { m.sha256 = std::string(64, 'A'); }), Error::integrity},
        {"oversized archive", manifestWith([](auto& m) { m.size = 134217729; }), Error::integrity},
    };
    // An accepted body is a failure. An exception of any other class escapes the try and fails the
    // test.
    for (const auto& c : cases) {
        try {
            verifyWithFile(c.body);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const release::IntegrityError&) {
            EXPECT_EQ(c.error, Error::integrity) << c.name;
        } catch (const DecodeError&) {
            EXPECT_EQ(c.error, Error::decoding) << c.name;
        }
    }
}

TEST(ReleaseVerify, KeyFileIsReadTrimmedAndStrictly) {
    testsupport::TempFolder dir;
    const std::string body = envelope(goodManifest(host).toJson().dump());
    const std::string key64 = test::toBase64(test::releaseTestKey());
    auto withKeyText = [&](std::string_view text) {
        return release::verify(body, writeFile(dir.path() / "key.txt", text), std::nullopt, host);
    };
    // Unlike releaseTestKey, verify trims leading blanks and the carriage return too.
    EXPECT_EQ(withKeyText(key64 + "\n").version, "2.4.0");
    EXPECT_EQ(withKeyText("  \n" + key64 + " \r\n").version, "2.4.0");
    // Replacing one character with '*' makes the text invalid Base64.
    EXPECT_THROW(withKeyText(key64.substr(0, 10) + "*" + key64.substr(11)), release::IntegrityError);
    // A key of another length is the cryptography library's refusal.
    EXPECT_THROW(withKeyText(test::toBase64(std::string(31, 'k'))), release::KeyError);
    // Another valid key: the signature does not hold.
    EXPECT_THROW(withKeyText(test::toBase64(std::string(32, 'k'))), release::IntegrityError);
    // The file is read on every call, also when a key is handed in.
    EXPECT_THROW(release::verify(body, dir.path() / "missing.txt", test::releaseTestKey(), host), Error);
    // A link is never followed.
    std::filesystem::create_symlink(releaseFixture("release-test-public-key.txt"), dir.path() / "link.txt");
    EXPECT_THROW(release::verify(body, dir.path() / "link.txt", std::nullopt, host), Error);
}

TEST(ReleaseVerify, ProductKeyIsTheShippedResource) {
    // Outside a bundle the build's own resource; the test key is never the product's.
    const auto file = release::publicKeyFile();
    // Outside a bundle, publicKeyFile resolves to the build's release_public_key.txt resource.
    EXPECT_EQ(file.filename(), "release_public_key.txt");
    EXPECT_NE(release::readBounded(file, 4096), release::readBounded(releaseFixture("release-test-public-key.txt"), 4096));
    const std::string body = envelope(goodManifest(host).toJson().dump());
    // An envelope signed by the test key must fail under the product key.
    EXPECT_THROW(release::verify(body, file, std::nullopt, host), release::IntegrityError);
}

TEST(ReleaseDigest, HashesWholeFileInPiecesAndReportsItsLength) {
    testsupport::TempFolder dir;
    // Around the piece size, where an off-by-one would show.
    for (std::size_t length : {std::size_t(0), std::size_t(3), release::digestPiece - 1, release::digestPiece,
                               release::digestPiece + 1}) {
        std::string data(length, '\0');
        // The byte values vary with position (i * 31 + 7, wrapping modulo 256), so pieces hashed
        // out of order or skipped change the digest.
        for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<char>(i * 31 + 7);
        const auto path = writeFile(dir.path() / "blob", data);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::lseek(fd, 17, SEEK_SET);  // from the start, wherever the file stood
        // result.size is the file's full length and result.sha256 its hex digest, although the
        // descriptor was left at offset 17.
        const auto result = release::digest(fd);
        ::close(fd);
        unsigned char bytes[32];
        unsigned int n = 0;
        // The reference digest is one OpenSSL SHA-256 over the whole buffer.
        EVP_Digest(data.data(), data.size(), bytes, &n, EVP_sha256(), nullptr);
        std::string hex;
        // The high nibble is written first, in lower case, matching the digest format the manifest
        // rules require.
        for (unsigned char b : bytes) {
            static constexpr char digits[] = "0123456789abcdef";
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        EXPECT_EQ(result.size, static_cast<std::int64_t>(length));
        EXPECT_EQ(result.sha256, hex) << length;
    }
}

}  // namespace
}  // namespace qv
