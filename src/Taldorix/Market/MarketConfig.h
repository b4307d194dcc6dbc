#pragma once

// Where the market service is and which extra certificate authority to trust.

#include <filesystem>
#include <string>

namespace qv::market {

// The application's own folder: "$XDG_DATA_HOME/Taldorix" (default "~/.local/share/Taldorix").
std::filesystem::path applicationFolder();

// The service's authority (host[:port]): TALDORIX_MARKET_HOST, else the build's default.
std::string marketHost();

// The file named by TALDORIX_MARKET_CA_FILE (PEM certificates trusted in addition to the
// system's), or empty.
std::string extraCaFile();

// "/api/v1/desktop", the prefix of every call's path.
inline constexpr const char* apiPrefix = "/api/v1/desktop";

}  // namespace qv::market
