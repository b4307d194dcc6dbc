#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::release {

// Standard Base64 read strictly: the alphabet "A-Za-z0-9+/", padding to a multiple of four
// with at most two "=" at the very end, no white space or line ends, and unused bits zero
// (so every byte string has exactly one accepted text). nullopt for anything else.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace qv::release
