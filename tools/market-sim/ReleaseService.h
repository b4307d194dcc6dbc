#pragma once

// The release service: "GET {base}/latest" answers the signed envelope of the current
// release, and "GET {base}/<version>/Taldorix-macOS.zip" its archive. Releases are signed
// with the key given on the command line (a test key; the product's key is never here).
// The admin call "/_sim/release" sets the release and its fault, "/_sim/release-stats"
// counts the requests. Archive faults: "archive_shorter", "archive_longer", "archive_digest"
// (each also "..._unsized", without a length), "archive_redirect", "archive_404",
// "archive_stall" (half the bytes, then a long pause) and "archive_slow" (a steady trickle).

#include <map>
#include <optional>
#include <string>

#include <QByteArray>

#include "HttpServer.h"
#include "WidgetCore/Json.h"

namespace sim {

class MarketService;

class ReleaseService {
public:
    static constexpr const char* base = "/api/v1/desktop/macos/releases";

    // `privateKeyPem`: an Ed25519 private key in PEM; empty: no release is ever published.
    explicit ReleaseService(std::string privateKeyPem);

    // The answer to a request under `base`; nullopt for any other request.
    std::optional<HttpResponse> handle(const HttpRequest& request);
    // Adds the admin calls and forgets the release on reset.
    void attach(MarketService& service);

private:
    HttpResponse latest();
    HttpResponse archive(const std::string& version);
    HttpResponse configure(const qv::json::Json& body);
    std::string sign(const std::string& message) const;

    std::string privateKeyPem_;
    std::optional<qv::json::OrderedJson> manifest_;
    QByteArray archive_;
    std::string fault_;
    std::map<std::string, int> counts_;
};

}  // namespace sim
