#pragma once

// The check of a signed release: the envelope the release service returns, its Ed25519
// signature over the release tag and the payload, and the manifest rules. The application
// runs it on the answer, and the updater helper program again on the stored copy just
// before it installs anything.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "WidgetCore/ReleaseMetadata.h"

namespace qv::release {

inline constexpr std::size_t envelopeLimit = 16384;
// The signed message starts with this tag, so no other signature of the same key passes.
inline constexpr std::string_view signingTag = "QLV-DESKTOP-RELEASE-ED/01\n";
static_assert(signingTag.size() == 26);

// The release failed its signature or integrity check.
class IntegrityError : public std::runtime_error {
public:
    IntegrityError() : std::runtime_error("Update signature or integrity check failed") {}
};

// The key is no Ed25519 public key (not 32 bytes): the cryptography library refused it.
class KeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The product's key file: "release_public_key.txt" in the resources of the bundle the
// program runs from; outside a bundle (builds, tests), the source tree's copy. Never chosen
// by the environment.
std::filesystem::path publicKeyFile();

// The manifest of `envelope` when the envelope, the signature and the manifest rules (for
// the release service on `marketHost`) hold. The key file is read on every call; `publicKey`
// (raw 32 bytes), when given, is used in place of the file's key.
// Throws IntegrityError for an oversized envelope, bad Base64, a bad key text, a bad
// signature or a manifest that breaks the rules; DecodeError for JSON of the wrong shape;
// KeyError for a key of the wrong length; a file error when the key file cannot be read.
ReleaseMetadata verify(std::string_view envelope, const std::filesystem::path& keyFile,
                       std::optional<std::string_view> publicKey, std::string_view marketHost);

// Whether `signature` is a valid Ed25519 signature of `message` under the raw 32-byte key.
// Throws KeyError for a key of another length.
bool ed25519Verify(std::string_view publicKey, std::string_view message, std::string_view signature);

// The length and lower-case hexadecimal SHA-256 of an open file, read from its start in
// pieces of 1 MiB. Throws a POSIX error when a read fails.
struct FileDigest {
    std::int64_t size = 0;
    std::string sha256;
};
FileDigest digest(int fd);
inline constexpr std::size_t digestPiece = 1 << 20;

// At most `limit` bytes of a regular file, opened without following a link; a larger file
// is refused as corrupt, other failures come as file or POSIX errors.
std::string readBounded(const std::filesystem::path& file, std::size_t limit);

}  // namespace qv::release
