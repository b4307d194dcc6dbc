/*
 * Builds the market client's error values. APIError's message joins the HTTP status and path, and
 * its retry delay is clamped. ClientError takes its message from the neutral error texts by kind
 * and adds the status code only for keychain failures.
 */
#include "Taldorix/Market/MarketErrors.h"

#include <algorithm>
#include <cmath>

#include "Taldorix/Texts/ErrorTexts.h"

namespace qv::market {
namespace {

// NaN and infinities give 0; otherwise -5 gives 0 and 7200 gives 3600.
double clampRetry(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return std::clamp(seconds, 0.0, 3600.0);
}

std::string clientText(ClientError::Kind kind) {
    using Texts::Errors;
    switch (kind) {
    case ClientError::Kind::keychain: return Texts::neutral(Errors::keychain);
    case ClientError::Kind::endpoint: return Texts::neutral(Errors::serviceAddress);
    case ClientError::Kind::identity: return Texts::neutral(Errors::deviceEnrollment);
    case ClientError::Kind::response: return Texts::neutral(Errors::serverResponse);
    case ClientError::Kind::signing: return Texts::neutral(Errors::signing);
    case ClientError::Kind::archive: return Texts::neutral(Errors::archive);
    case ClientError::Kind::install: return Texts::neutral(Errors::install);
    }
    // Reached only for a value outside the enum, which falls back to the server-response text.
    return Texts::neutral(Errors::serverResponse);
}

}  // namespace

APIError::APIError(int status, std::string path, double retryAfter)
    : std::runtime_error("HTTP " + std::to_string(status) + " \u00B7 " + path),
      status_(status),
      path_(std::move(path)),
      retryAfter_(clampRetry(retryAfter)) {}

ClientError::ClientError(Kind kind) : ClientError(kind, 0) {}

// Only the keychain kind shows its status, e.g. status 5 gives "<keychain text> · 5"; the other
// kinds keep status 0.
ClientError::ClientError(Kind kind, int status)
    : std::runtime_error(kind == Kind::keychain ? clientText(kind) + " \u00B7 " + std::to_string(status)
                                                : clientText(kind)),
      kind_(kind),
      keychainStatus_(status) {}

ClientError ClientError::keychain(int status) { return ClientError(Kind::keychain, status); }

}  // namespace qv::market
