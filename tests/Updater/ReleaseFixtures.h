#pragma once

// The release test key pair of tests/fixtures/release (made by make-release-vectors.sh) and
// signed envelopes built with it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "WidgetCore/ReleaseMetadata.h"

namespace qv::test {

std::filesystem::path releaseFixture(std::string_view name);
// The raw 32-byte test public key.
std::string releaseTestKey();
// An Ed25519 signature of `message` by the test private key.
std::string signWithTestKey(std::string_view message);
// Standard Base64 with padding.
std::string toBase64(std::string_view bytes);
// The envelope {"payload", "signature"} of `payload`, signed over the release tag + payload.
std::string envelope(std::string_view payload);
// A manifest that passes the rules for the release service on `host`.
ReleaseMetadata goodManifest(std::string_view host, std::string version = "2.4.0");

}  // namespace qv::test
