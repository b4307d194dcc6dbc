/*
 * Serves a signed release manifest and its archive over GET under `base`, with failures that tests
 * choose by a single fault name. An admin call ("/_sim/release") builds the manifest from a host,
 * a version and an archive read from a file or generated, and clears the per-path counters. The
 * endpoint under "latest" returns the manifest as base64 in an envelope, signed with the
 * configured private key over the release tag and the payload. `handle` returns nullopt outside
 * `base`, so the market service can try its own routing next. The market service's reset clears
 * the manifest, archive, fault and counters through the hook set in `attach`.
 */
#include "ReleaseService.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "MarketService.h"
#include "SimCrypto.h"
#include "Taldorix/Market/DomainTags.h"

namespace sim {
namespace {

using qv::json::Json;
using qv::json::OrderedJson;

std::string base64(const std::string& bytes) {
    // `EVP_EncodeBlock` writes 4 characters per 3 input bytes, rounded up, and a terminating NUL,
    // hence the extra byte. For example, 5 bytes need 8 characters in a 9-byte buffer, then the
    // text is trimmed to the 8 returned.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

HttpResponse status(int code, const QByteArray& location = {}) {
    HttpResponse response = HttpResponse::json(code, "{\"error\":\"fault\"}");
    if (!location.isEmpty()) response.headers.append(std::make_pair(QByteArray("Location"), location));
    return response;
}

// Bytes that do not compress, the same for the same length.
QByteArray generated(qint64 length) {
    // A fixed starting state makes the output depend only on the length, and a shorter archive is
    // a prefix of a longer one.
    QByteArray bytes(length, Qt::Uninitialized);
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    for (qint64 i = 0; i < length; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes[i] = static_cast<char>(state & 0xff);
    }
    return bytes;
}

}  // namespace

ReleaseService::ReleaseService(std::string privateKeyPem) : privateKeyPem_(std::move(privateKeyPem)) {}

void ReleaseService::attach(MarketService& service) {
    service.addAdmin("/_sim/release", [this](const Json& body) { return configure(body); });
    service.addAdmin("/_sim/release-stats", [this](const Json&) {
        OrderedJson stats = OrderedJson::object();
        for (const auto& [path, count] : counts_) stats[path] = count;
        return HttpResponse::json(200, QByteArray::fromStdString(stats.dump()));
    });
    service.onReset([this] {
        manifest_.reset();
        archive_.clear();
        fault_.clear();
        counts_.clear();
    });
}

std::string ReleaseService::sign(const std::string& message) const {
    // The PEM key is parsed again on every call. A missing or unreadable key leaves `key` null and
    // ends in the exception below.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(privateKeyPem_.data(), static_cast<int>(privateKeyPem_.size())),
                                                  &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                            &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    // No digest is passed, so the key type decides how the message is signed. The signature must
    // fit the 64-byte buffer, or `EVP_DigestSign` fails and this throws.
    if (!key || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1)
        throw std::runtime_error("cannot sign the release");
    return std::string(reinterpret_cast<const char*>(signature), length);
}

// {"host": the authority the client uses, "version", "archive_file" or "archive_bytes",
//  optional "manifest_version", "bundle_id", "fault"}.
HttpResponse ReleaseService::configure(const Json& body) {
    // Without a key, no manifest can be signed, so configuring is refused with 409.
    if (privateKeyPem_.empty()) return HttpResponse::json(409, "{\"error\":\"no release key\"}");
    const std::string host = qv::json::requireString(body, "host");
    // "version" is required even when "manifest_version" overrides it, because the argument to
    // `value_or` is evaluated first.
    const std::string version =
        qv::json::optionalString(body, "manifest_version").value_or(qv::json::requireString(body, "version"));
    if (auto file = qv::json::optionalString(body, "archive_file")) {
        QFile in(QString::fromStdString(*file));
        if (!in.open(QIODevice::ReadOnly)) return HttpResponse::json(400, "{\"error\":\"no archive\"}");
        archive_ = in.readAll();
    } else {
        // Used only when "archive_file" is absent, in which case "archive_bytes" is required.
        archive_ = generated(qv::json::requireInt(body, "archive_bytes"));
    }
    fault_ = qv::json::optionalString(body, "fault").value_or("");
    OrderedJson manifest;
    manifest["version"] = version;
    // The URL has the same shape `handle` serves: base, then version, then the archive name, on
    // the host the client uses.
    manifest["url"] = "https://" + host + base + "/" + version + "/Taldorix-macOS.zip";
    // The digest and size describe the archive as stored. The archive faults below change the
    // bytes sent, not these values.
    manifest["sha256"] = crypto::sha256Hex(archive_.toStdString());
    manifest["size"] = archive_.size();
    manifest["minimum_macos"] = "13.0";
    manifest["bundle_id"] = qv::json::optionalString(body, "bundle_id").value_or("ir.taldorix.widget.macos");
    manifest["team_id"] = "";
    manifest_ = manifest;
    // Counters restart with each new configuration, so release-stats reflect only requests since
    // then.
    counts_.clear();
    return HttpResponse::json(200, QByteArray::fromStdString(manifest.dump()));
}

std::optional<HttpResponse> ReleaseService::handle(const HttpRequest& request) {
    const std::string target = request.target.toStdString();
    const std::string prefix = std::string(base) + "/";
    if (target.rfind(prefix, 0) != 0) return std::nullopt;
    // Any non-GET request under `base` gets 405 and is not counted.
    if (request.method != "GET") return status(405);
    const std::string rest = target.substr(prefix.size());
    if (rest == "latest") {
        ++counts_["latest"];
        return latest();
    }
    const std::string suffix = "/Taldorix-macOS.zip";
    // The rest must be longer than the suffix, so an empty version is never matched. Whatever
    // precedes the suffix, slashes included, is passed as the version.
    if (rest.size() > suffix.size() && rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0) {
        ++counts_["archive"];
        return archive(rest.substr(0, rest.size() - suffix.size()));
    }
    return status(404);
}

HttpResponse ReleaseService::latest() {
    if (fault_ == "status_404") return status(404);
    // Until a release is configured, "latest" answers 503.
    if (fault_ == "status_503" || !manifest_) return status(503);
    if (fault_ == "redirect") return status(302, QByteArray(base) + "/elsewhere");
    const std::string payload = manifest_->dump();
    std::string tag(qv::market::tags::release);
    if (fault_ == "wrong_tag") tag = qv::market::tags::request;
    std::string signature = sign(tag + payload);
    // Flips one bit in byte 10, so the envelope still decodes but verification fails.
    if (fault_ == "bad_signature") signature[10] = static_cast<char>(signature[10] ^ 0x01);
    OrderedJson envelope;
    envelope["payload"] = base64(payload);
    envelope["signature"] = base64(signature);
    HttpResponse response = HttpResponse::json(200, QByteArray::fromStdString(envelope.dump()));
    if (fault_ == "stall") {
        // The envelope arrives, its end never does.
        response.chunked = true;
        response.stallMs = 120000;
    } else if (fault_ == "endless") {
        // Far past any envelope's size, and then no end.
        response.body = QByteArray(1 << 20, ' ');
        response.chunked = true;
        response.stallMs = 120000;
    }
    return response;
}

HttpResponse ReleaseService::archive(const std::string& version) {
    // Only the configured version exists. Any other version, or none configured, gets 404.
    if (!manifest_ || (*manifest_)["version"] != version) return status(404);
    if (fault_ == "archive_redirect") return status(302, QByteArray(base) + "/elsewhere.zip");
    if (fault_ == "archive_404") return status(404);
    HttpResponse response;
    response.headers.append(std::make_pair(QByteArray("Content-Type"), QByteArray("application/zip")));
    response.body = archive_;
    // The faults are matched by prefix, so a name such as "archive_digest_unsized" both changes
    // the bytes and drops the announced length.
    if (fault_.rfind("archive_shorter", 0) == 0) response.body.chop(1);
    if (fault_.rfind("archive_longer", 0) == 0) response.body.append('x');
    // Flips one bit in the middle byte: the length stays right and only the digest differs.
    if (fault_.rfind("archive_digest", 0) == 0) response.body[response.body.size() / 2] ^= 0x01;
    // "..._unsized": no length is announced, so only the bytes themselves can tell.
    if (fault_.size() > 8 && fault_.compare(fault_.size() - 8, 8, "_unsized") == 0) response.chunked = true;
    if (fault_ == "archive_stall") {
        // Half the archive, then nothing for two minutes: only an idle limit ends it.
        response.paceBytes = static_cast<int>(std::max<qsizetype>(1, response.body.size() / 2));
        response.paceMs = 120000;
    } else if (fault_ == "archive_slow") {
        // A trickle that never pauses long (1 KiB every 0.4 s): only a limit on the whole ends it.
        response.paceBytes = 1024;
        response.paceMs = 400;
    }
    return response;
}

}  // namespace sim
