#pragma once

// A small HTTP/1.1 server over TLS: one request at a time per connection, keep-alive,
// bodies by Content-Length, answers that may be delayed. A connection whose first request
// asks for an upgrade is handed over untouched (the handshake still unread) to the upgrade
// handler, where a WebSocket server can take it.

#include <functional>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>

class QSslServer;
class QSslSocket;

namespace sim {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // the raw request target, e.g. "/api/v1/desktop/prices"
    HeaderList headers;  // in the order received
    QByteArray body;

    // The value of the one header of that name (any letter case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    int headerCount(const QByteArray& name) const;
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    int delayMs = 0;
    bool chunked = false;  // the body in chunks, without a length
    int stallMs = 0;       // a chunked body's closing chunk comes this much later
    // A body with its length, written `paceBytes` at a time with `paceMs` between pieces
    // (a slow server; a long pause after the first piece is a stalled one). 0: all at once.
    int paceBytes = 0;
    int paceMs = 0;
    std::optional<QByteArray> raw;  // these bytes instead of an answer, then (delayMs later) a close
    // How that close is made: "notify" (TLS close_notify, then FIN), "abort" (the TCP connection
    // dropped without close_notify), "half" (only the sending side shut, the socket kept open)
    // or "tls" (close_notify alone, the TCP connection left open for a minute).
    QByteArray rawClose = "notify";

    static HttpResponse json(int status, const QByteArray& body);
};

// The request line and headers of one request head (up to its blank line).
bool parseHead(const QByteArray& head, HttpRequest& request);
// The reason phrase of a status ("Unauthorized").
const char* reasonPhrase(int status);

class HttpServer : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Takes a socket whose first request asks for an upgrade; the request is still unread.
    using UpgradeHandler = std::function<void(QSslSocket*)>;

    static constexpr int headerLimit = 16384;
    static constexpr int bodyLimit = 1 << 20;
    // How long a whole request (head and body) may take to arrive, counted from the end of
    // the TLS handshake or of the previous answer; then the connection is closed.
    static constexpr int defaultReadDeadlineMs = 10000;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    ~HttpServer() override;

    void setUpgradeHandler(UpgradeHandler handler) { upgrade_ = std::move(handler); }
    // Applies to connections accepted from now on.
    void setReadDeadline(int ms) { readDeadlineMs_ = ms; }
    bool listen(const QHostAddress& address, quint16 port, const QSslConfiguration& tls);
    quint16 port() const;
    QString errorString() const;

private:
    void accept();
    void serve(QSslSocket* socket);

    Handler handler_;
    UpgradeHandler upgrade_;
    QSslServer* server_;
    int readDeadlineMs_ = defaultReadDeadlineMs;
};

}  // namespace sim
