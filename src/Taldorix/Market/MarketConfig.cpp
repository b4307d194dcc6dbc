#include "Taldorix/Market/MarketConfig.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace qv::market {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path homeFolder() {
    if (auto home = environment("HOME"); !home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

}  // namespace

std::filesystem::path applicationFolder() {
    std::filesystem::path data = environment("XDG_DATA_HOME");
    // The base directory rules ignore relative paths.
    if (data.empty() || data.is_relative()) data = homeFolder() / ".local" / "share";
    return data / "Taldorix";
}

std::string marketHost() {
    auto host = environment("TALDORIX_MARKET_HOST");
    return host.empty() ? std::string(QUILLAVEN_MARKET_HOST) : host;
}

std::string extraCaFile() { return environment("TALDORIX_MARKET_CA_FILE"); }

}  // namespace qv::market
