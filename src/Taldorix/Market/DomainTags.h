#pragma once

// The texts that open every signed message, so a signature made for one purpose can never
// pass for another. Shared by the client and the local market service; each ends with a
// line feed that counts in its length.

#include <string_view>

namespace qv::market::tags {

inline constexpr std::string_view request = "QLV-DESKTOP-REQ/1\n";
inline constexpr std::string_view enrollment = "QLV-DESKTOP-ENR1\n";
inline constexpr std::string_view webSocketProof = "QLV-WS-PRF/1\n";
inline constexpr std::string_view release = "QLV-DESKTOP-RELEASE-ED/01\n";

static_assert(request.size() == 18);
static_assert(enrollment.size() == 17);
static_assert(webSocketProof.size() == 13);
static_assert(release.size() == 26);

}  // namespace qv::market::tags
