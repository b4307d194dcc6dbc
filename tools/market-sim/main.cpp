// market-sim: the local market service for tests and local runs.
//   market-sim --listen 127.0.0.1:0 --state-dir DIR
// prints "market-sim listening on HOST:PORT ca=DIR/ca.pem" once it accepts connections,
// and serves the calls under "/api/v1/desktop" and the rate stream at "/market/ws" (both
// over TLS) until it is stopped.

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStringList>

#include "Certificates.h"
#include "HttpServer.h"
#include "MarketData.h"
#include "MarketService.h"
#include "ReleaseService.h"
#include "SimCrypto.h"
#include "StreamService.h"

namespace {

// Prints the reason and the usage line to stderr and returns exit status 2, which keeps argument
// mistakes apart from startup failures, which return 1.
int usage(const char* message) {
    std::fprintf(stderr, "market-sim: %s\nusage: market-sim --listen HOST:PORT --state-dir DIR [--release-key PEM]\n", message);
    return 2;
}

// Yields an empty array when the file cannot be opened. An unreadable --release-key file therefore
// passes the same empty string as an omitted one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString listen = "127.0.0.1:0";
    QString stateDir;
    QString releaseKey;
    // Each flag takes the next argument as its value, and a repeated flag keeps the last value. A
    // flag with no value after it, or any other word, ends the run with a usage error.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--listen" && i + 1 < args.size()) listen = args[++i];
        else if (args[i] == "--state-dir" && i + 1 < args.size()) stateDir = args[++i];
        else if (args[i] == "--release-key" && i + 1 < args.size()) releaseKey = args[++i];
        else return usage("unknown argument");
    }
    if (stateDir.isEmpty()) return usage("--state-dir is required");
    // The split is at the last colon, so "[::1]:8080" gives host "[::1]" and port "8080". A
    // missing colon (-1) and an empty host such as ":80" (0) are both rejected.
    const qsizetype colon = listen.lastIndexOf(':');
    if (colon <= 0) return usage("--listen needs HOST:PORT");
    QString host = listen.left(colon);
    if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
    QHostAddress address(host);
    bool portOk = false;
    // An empty or non-numeric port fails toUInt. Port 0 passes this check, and the printed line
    // reports server.port() rather than this value.
    const uint port = listen.mid(colon + 1).toUInt(&portOk);
    if (address.isNull() || !portOk || port > 65535) return usage("--listen needs an IP address and a port");

    sim::CertificateFiles files;
    try {
        files = sim::ensureCertificates(stateDir);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "market-sim: %s\n", error.what());
        return 1;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // A PEM file may hold several certificates, which together form the chain. The key is read
    // only as EC, so a key of another algorithm loads as null and startup fails.
    const auto chain = QSslCertificate::fromPath(files.serverCertificate, QSsl::Pem);
    const QSslKey key(readAll(files.serverKey), QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        std::fprintf(stderr, "market-sim: cannot load the server certificate\n");
        return 1;
    }
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);

    // The admin calls need this token; it lives only in the owner-only state folder.
    const std::string adminToken = sim::crypto::randomToken();
    {
        // The token goes into the folder that holds the CA certificate, which is the part of its
        // path before the last '/'. The old file is removed first because NewOnly makes the open
        // fail if a file already exists, and the owner-only permissions are set when the file is
        // created.
        const QString tokenPath = files.caCertificate.left(files.caCertificate.lastIndexOf('/')) + "/admin-token";
        QFile::remove(tokenPath);
        QFile tokenFile(tokenPath);
        if (!tokenFile.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            tokenFile.write(QByteArray::fromStdString(adminToken)) < 0) {
            std::fprintf(stderr, "market-sim: cannot write the admin token\n");
            return 1;
        }
    }

    sim::MarketData data(QUILLAVEN_CATALOG_FILE, sim::crypto::randomSeed());
    // Wall-clock seconds as a double with millisecond resolution, so 1500 ms past the epoch reads
    // as 1.5.
    auto clock = [] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    sim::MarketService service(data, adminToken, clock);
    sim::StreamService stream(service, data, clock);
    // Releases are signed with a key of the caller's (a test key), else none is published.
    sim::ReleaseService releases(releaseKey.isEmpty() ? std::string() : readAll(releaseKey).toStdString());
    releases.attach(service);
    // The lambdas capture locals by reference. They stay valid because every captured object lives
    // until main returns, after app.exec() ends.
    service.addRoute([&releases](const sim::HttpRequest& request) { return releases.handle(request); });
    sim::HttpServer server([&service](const sim::HttpRequest& request) { return service.handle(request); });
    server.setUpgradeHandler([&stream](QSslSocket* socket) { stream.take(socket); });
    // "/_sim/limits": the server's own bounds, made small by tests ("read_deadline_ms" for
    // connections accepted later, "challenge_limit"); a reset restores them.
    service.addAdmin("/_sim/limits", [&server, &service](const qv::json::Json& body) {
        if (auto ms = qv::json::optionalInt(body, "read_deadline_ms")) server.setReadDeadline(static_cast<int>(*ms));
        if (auto limit = qv::json::optionalInt(body, "challenge_limit"))
            service.setChallengeLimit(static_cast<std::size_t>(std::max<std::int64_t>(*limit, 1)));
        return sim::HttpResponse::json(200, "{}");
    });
    // A reset puts the read deadline back to its default.
    service.onReset([&server] { server.setReadDeadline(sim::HttpServer::defaultReadDeadlineMs); });
    if (!server.listen(address, static_cast<quint16>(port), tls)) {
        std::fprintf(stderr, "market-sim: cannot listen on %s: %s\n", qPrintable(listen), qPrintable(server.errorString()));
        return 1;
    }

    // An IPv6 address is bracketed again, so the printed HOST:PORT splits the same way --listen
    // does.
    const QString shown = address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + address.toString() + "]"
                                                                              : address.toString();
    std::printf("market-sim listening on %s:%u ca=%s\n", qPrintable(shown), server.port(),
                qPrintable(files.caCertificate));
    // When stdout is a pipe it is fully buffered. Flushing lets a parent process read the line
    // before app.exec() blocks.
    std::fflush(stdout);
    return app.exec();
}
