#include "Taldorix/Market/MarketErrors.h"

#include <algorithm>
#include <cmath>

namespace qv::market {
namespace {

double clampRetry(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return std::clamp(seconds, 0.0, 3600.0);
}

const char* clientText(ClientError::Kind kind) {
    switch (kind) {
    case ClientError::Kind::keychain: return "Keychain";
    case ClientError::Kind::endpoint: return "Invalid service address";
    case ClientError::Kind::identity: return "Invalid device enrollment";
    case ClientError::Kind::response: return "Invalid server response";
    case ClientError::Kind::signing: return "Update signature or integrity check failed";
    case ClientError::Kind::archive: return "Invalid update archive";
    case ClientError::Kind::install: return "Application installation failed";
    }
    return "Invalid server response";
}

}  // namespace

APIError::APIError(int status, std::string path, double retryAfter)
    : std::runtime_error("HTTP " + std::to_string(status) + " \u00B7 " + path),
      status_(status),
      path_(std::move(path)),
      retryAfter_(clampRetry(retryAfter)) {}

ClientError::ClientError(Kind kind) : ClientError(kind, 0) {}

ClientError::ClientError(Kind kind, int status)
    : std::runtime_error(kind == Kind::keychain ? std::string("Keychain \u00B7 ") + std::to_string(status)
                                                : std::string(clientText(kind))),
      kind_(kind),
      keychainStatus_(status) {}

ClientError ClientError::keychain(int status) { return ClientError(Kind::keychain, status); }

}  // namespace qv::market
