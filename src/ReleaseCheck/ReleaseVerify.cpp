/*
 * Implements the release check. publicKeyFile picks the key file from the running bundle, and
 * readBounded loads it and other small files under a size cap. verify decodes the envelope's
 * Base64 members, checks the Ed25519 signature over signingTag plus the payload with
 * ed25519Verify, and only then parses the payload into ReleaseMetadata and applies its rules.
 * digest hashes an open file with SHA-256 through OpenSSL's EVP interface.
 */
#include "ReleaseCheck/ReleaseVerify.h"

#include <cerrno>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include "ReleaseCheck/StrictBase64.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"

namespace qv::release {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t keyFileLimit = 4096;

// Closes the descriptor when it leaves scope, so each throw in readBounded still releases it.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Strips leading and trailing ASCII white space, and all-space text gives an empty view; this lets
// a trailing newline in the key file pass the strict Base64 decoder.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string stringMember(const json::Json& envelope, const char* key) {
    return json::requireString(envelope, key);
}

}  // namespace

fs::path publicKeyFile() {
    constexpr const char* name = "release_public_key.txt";
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Walks up from the executable's folder to the nearest ".app" ancestor; has_relative_path
        // ends the walk at the root.
        for (fs::path p = exe.parent_path(); p.has_relative_path(); p = p.parent_path()) {
            if (p.extension() != ".app") continue;
            const fs::path resources = p / "Contents" / "Resources";
            // The first of the three candidates that is a regular file wins.
            for (const fs::path& candidate : {resources / "WidgetAssets" / name, resources / name,
                                              resources / "WidgetCore" / name})
                if (fs::is_regular_file(candidate, ec)) return candidate;
            // A bundle without its key has none: never a key from outside the bundle.
            return resources / name;
        }
    }
    // Reached when /proc/self/exe cannot be read or no ancestor ends in ".app".
    return fs::path(QUILLAVEN_SOURCE_RESOURCES) / name;
}

std::string readBounded(const fs::path& file, std::size_t limit) {
    Fd f;
    // O_NOFOLLOW makes a link at the last component fail with ELOOP, reported as no permission;
    // O_NONBLOCK keeps the open of a FIFO from waiting, and the fstat check below then refuses it
    // as not regular.
    f.fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (f.fd < 0) {
        const int e = errno;
        if (e == ENOENT) throw fileError(fileCode::readNoSuchFile, file.string());
        if (e == EACCES || e == ELOOP) throw fileError(fileCode::readNoPermission, file.string());
        throw posixError(e, file.string());
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) throw posixError(errno, file.string());
    if (!S_ISREG(st.st_mode)) throw fileError(fileCode::readNoPermission, file.string());
    // One byte more than the limit is read so an oversized file shows up: with limit 4096, a file
    // of 4097 bytes or more fills the buffer and is refused as corrupt, while one of exactly 4096
    // passes.
    std::string data(limit + 1, '\0');
    std::size_t total = 0;
    while (total < data.size()) {
        const ssize_t n = ::read(f.fd, data.data() + total, data.size() - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw posixError(errno, file.string());
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    if (total > limit) throw corruptFile(file.string());
    data.resize(total);
    return data;
}

bool ed25519Verify(std::string_view publicKey, std::string_view message, std::string_view signature) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    publicKey.size()),
        &EVP_PKEY_free);
    // Either a length other than 32 or a null key from OpenSSL throws KeyError; the key is built
    // first, so the length is tested after the call.
    if (publicKey.size() != 32 || !key) throw KeyError("The Ed25519 public key must be 32 bytes.");
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, hence the null digest type; a failed context setup reports
    // a failed check rather than throwing.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

ReleaseMetadata verify(std::string_view envelope, const fs::path& keyFile, std::optional<std::string_view> publicKey,
                       std::string_view marketHost) {
    // The size check comes before any parsing.
    if (envelope.size() > envelopeLimit) throw IntegrityError();
    const json::Json object = json::parse(envelope);
    json::requireObject(object, "release envelope");
    const std::string payloadText = stringMember(object, "payload");
    const std::string signatureText = stringMember(object, "signature");

    // The key file is read and decoded even when publicKey is given, so a missing or malformed key
    // file still fails the call.
    const std::string keyText = readBounded(keyFile, keyFileLimit);
    const auto fileKey = decodeBase64(trimmed(keyText));
    if (!fileKey) throw IntegrityError();
    const auto payload = decodeBase64(payloadText);
    if (!payload) throw IntegrityError();
    const auto signature = decodeBase64(signatureText);
    if (!signature) throw IntegrityError();

    const std::string_view key = publicKey ? *publicKey : std::string_view(*fileKey);
    // The signed message is the 26-byte tag followed by the decoded payload bytes, not by the
    // Base64 text.
    std::string message(signingTag);
    message += *payload;
    if (!ed25519Verify(key, message, *signature)) throw IntegrityError();

    // The payload is parsed only after its signature holds.
    ReleaseMetadata manifest = ReleaseMetadata::fromJson(json::parse(*payload));
    if (!manifest.valid(marketHost)) throw IntegrityError();
    return manifest;
}

FileDigest digest(int fd) {
    // Rewinds first, so the digest covers the whole file whatever the descriptor's position was.
    if (::lseek(fd, 0, SEEK_SET) < 0) throw posixError(errno, "seek");
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) throw posixError(ENOMEM, "digest");
    std::unique_ptr<char[]> piece(new char[digestPiece]);
    FileDigest result;
    for (;;) {
        const ssize_t n = ::read(fd, piece.get(), digestPiece);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw posixError(errno, "read");
        }
        if (n == 0) break;
        EVP_DigestUpdate(context.get(), piece.get(), static_cast<std::size_t>(n));
        result.size += n;
    }
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), bytes, &length);
    // Each byte becomes two lower-case hex digits, high nibble first: 0x3a gives "3a", and
    // SHA-256's 32 bytes give 64 characters.
    static constexpr char digits[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
        result.sha256.push_back(digits[bytes[i] >> 4]);
        result.sha256.push_back(digits[bytes[i] & 0x0f]);
    }
    return result;
}

}  // namespace qv::release
