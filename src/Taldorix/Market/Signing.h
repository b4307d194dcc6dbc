#pragma once

// The exact texts the device key signs.

#include <string>
#include <string_view>

namespace qv::market {

// Six lines: the request tag (its own line feed ends the first), "POST", the URL's path,
// the time, the nonce and the body's SHA-256 in lowercase hex; no line feed at the end.
std::string requestMessage(std::string_view urlPath, std::string_view time, std::string_view nonce,
                           std::string_view body);

// The enrollment tag immediately followed by the challenge.
std::string enrollmentMessage(std::string_view challenge);

}  // namespace qv::market
