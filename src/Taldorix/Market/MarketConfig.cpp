/*
 * Reads where the market service is and which extra CA file to trust from environment variables,
 * with the build-time host as the fallback; an unset and an empty variable count the same.
 */
#include "Taldorix/Market/MarketConfig.h"

#include <cstdlib>

#include "WidgetCore/XdgPaths.h"

namespace qv::market {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::filesystem::path applicationFolder() {
    // With no known data home, the folder becomes "/Taldorix".
    return xdg::dataHome().value_or(std::filesystem::path("/")) / "Taldorix";
}

std::string marketHost() {
    auto host = environment("TALDORIX_MARKET_HOST");
    return host.empty() ? std::string(QUILLAVEN_MARKET_HOST) : host;
}

std::string extraCaFile() { return environment("TALDORIX_MARKET_CA_FILE"); }

}  // namespace qv::market
