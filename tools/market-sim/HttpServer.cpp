/*
 * Serves HTTP/1.1 over TLS: each accepted socket gets a shared Connection state, a deadline timer
 * and a self-referencing process closure run on every readyRead. process either hands an upgrade
 * handshake over still unread, or buffers bytes until a whole head and Content-Length body have
 * arrived, validates them, calls the handler and writes the answer. The answer may be delayed,
 * chunked with a stalled last chunk, paced in pieces, or replaced by raw bytes and a chosen way of
 * closing. While an answer is pending, the busy flag leaves further input in the socket;
 * afterwards finish restarts the deadline and reschedules process for a request already waiting.
 */
#include "HttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

namespace sim {

// Unknown codes fall back to the generic phrase, so any status can still be sent; 418 gives
// "HTTP/1.1 418 Status".
const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

namespace {

// No body may follow these statuses.
bool bodiless(int status) { return status == 204 || status == 304 || (status >= 100 && status < 200); }

// Per-socket state shared by the closures: buffer holds bytes read but not yet used by a request,
// busy means an answer is being sent, closing means no further request will be read.
struct Connection {
    QByteArray buffer;
    bool busy = false;
    bool closing = false;
    QTimer* deadline = nullptr;  // for the request being read
};

// Answers with a bare status and closes the connection.
void refuse(QSslSocket* socket, Connection& connection, const char* statusLine) {
    // Marked closing first so the deadline and process closures ignore any later event.
    connection.closing = true;
    connection.deadline->stop();
    // Zero length and Connection: close let the client see the response is complete before the TLS
    // close.
    socket->write(QByteArray("HTTP/1.1 ") + statusLine + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

// Where the header block ends (index after "\r\n\r\n"), or -1.
qsizetype headerEnd(const QByteArray& data) {
    // For "GET / HTTP/1.1\r\n\r\n" the blank line starts at index 14, so 18 is returned, the index
    // where a body would begin.
    qsizetype at = data.indexOf("\r\n\r\n");
    return at < 0 ? -1 : at + 4;
}

}  // namespace

// Splits on LF and drops a trailing CR, so bare-LF heads parse too. The first line must be exactly
// three space-separated parts with a version starting "HTTP/1.", e.g. "GET /x HTTP/1.1"; a doubled
// space makes an empty part and fails. Header lines need a name before the colon, and name and
// value are trimmed. Empty lines are skipped, and an empty head fails on its request line.
bool parseHead(const QByteArray& head, HttpRequest& request) {
    QList<QByteArray> lines = head.split('\n');
    bool first = true;
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        if (first) {
            QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 3 || !parts[2].startsWith("HTTP/1.")) return false;
            request.method = parts[0];
            request.target = parts[1];
            first = false;
            continue;
        }
        if (line.isEmpty()) continue;
        qsizetype colon = line.indexOf(':');
        if (colon <= 0) return false;
        request.headers.append(std::make_pair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
    }
    return !first;
}

namespace {

// Upgrade must equal "websocket" in any case, while Connection only has to contain "upgrade", so
// "keep-alive, Upgrade" qualifies.
bool wantsUpgrade(const HttpRequest& request) {
    return request.header("Upgrade").toLower() == "websocket" &&
           request.header("Connection").toLower().contains("upgrade");
}

}  // namespace

// Returns the first match only; repeated names are counted by headerCount.
QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

int HttpRequest::headerCount(const QByteArray& name) const {
    int count = 0;
    for (const auto& entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) ++count;
    return count;
}

HttpResponse HttpResponse::json(int status, const QByteArray& body) {
    HttpResponse response;
    response.status = status;
    response.headers.append(std::make_pair(QByteArray("Content-Type"), QByteArray("application/json")));
    response.body = body;
    return response;
}

HttpServer::HttpServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), server_(new QSslServer(this)) {
    // QSslServer signals a pending connection only after the TLS handshake, so accept sees
    // finished handshakes.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, &HttpServer::accept);
}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(const QHostAddress& address, quint16 port, const QSslConfiguration& tls) {
    server_->setSslConfiguration(tls);
    // Handshakes taking longer than 10 seconds are dropped by QSslServer.
    server_->setHandshakeTimeout(10000);
    return server_->listen(address, port);
}

quint16 HttpServer::port() const { return server_->serverPort(); }

QString HttpServer::errorString() const { return server_->errorString(); }

void HttpServer::accept() {
    while (server_->hasPendingConnections()) {
        // Drains every pending connection; the cast skips anything that is not a TLS socket.
        auto* socket = qobject_cast<QSslSocket*>(server_->nextPendingConnection());
        if (socket) serve(socket);
    }
}

void HttpServer::serve(QSslSocket* socket) {
    auto connection = std::make_shared<Connection>();
    // The socket deletes itself once disconnected; the timer and the closures bound to it as
    // context go with it.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);

    // A request that trickles in (or never comes) does not hold the connection forever.
    connection->deadline = new QTimer(socket);
    connection->deadline->setSingleShot(true);
    connection->deadline->setTimerType(Qt::PreciseTimer);
    connection->deadline->setInterval(readDeadlineMs_);
    // The guard turns null once the socket is destroyed, and every closure checks it before
    // touching the socket.
    QPointer<QSslSocket> guard(socket);
    connect(connection->deadline, &QTimer::timeout, socket, [guard, connection] {
        QSslSocket* socket = guard.data();
        // While busy the timeout is ignored; finish restarts the timer after the answer.
        if (!socket || connection->busy || connection->closing) return;
        // Partial input gets 408, while no input means an idle keep-alive connection, which is
        // closed quietly.
        if (!connection->buffer.isEmpty() || socket->bytesAvailable() > 0) {
            refuse(socket, *connection, "408 Request Timeout");
            return;
        }
        connection->closing = true;  // an idle connection between requests
        socket->disconnectFromHost();
    });
    connection->deadline->start();

    // process holds a shared pointer to itself, so it lives as long as the signal connections hold
    // copies; the destroyed handler clears it to break that cycle.
    auto process = std::make_shared<std::function<void()>>();
    *process = [this, guard, connection, process] {
        QSslSocket* socket = guard.data();
        // While busy, new bytes stay in the socket; finish runs process again once the answer is
        // done.
        if (!socket || connection->busy || connection->closing) return;

        // Peek before reading, so an upgrade leaves the handshake unread for its new owner.
        if (connection->buffer.isEmpty() && upgrade_) {
            // peek leaves the bytes in the socket, so the upgrade handler reads the full handshake
            // itself.
            QByteArray peeked = socket->peek(headerLimit);
            qsizetype end = headerEnd(peeked);
            if (end > 0) {
                HttpRequest head;
                if (parseHead(peeked.left(end), head) && wantsUpgrade(head)) {
                    connection->closing = true;
                    connection->deadline->stop();
                    // The socket's own connections are removed so readyRead and the automatic
                    // deleteLater no longer act on it; the socket is the upgrade handler's from
                    // here on.
                    socket->disconnect(this);
                    socket->disconnect(socket);
                    upgrade_(socket);
                    return;
                }
            }
        }
        connection->buffer += socket->readAll();

        // The limit holds whether or not the blank line has come yet.
        qsizetype end = headerEnd(connection->buffer);
        // Two cases: no blank line yet but more than headerLimit bytes, or a blank line ending
        // past headerLimit; a 16,385-byte buffer without one is refused before its head ends.
        if ((end < 0 && connection->buffer.size() > headerLimit) || end > headerLimit) {
            refuse(socket, *connection, "431 Request Header Fields Too Large");
            return;
        }
        if (end < 0) return;
        HttpRequest request;
        if (!parseHead(connection->buffer.left(end), request)) {
            refuse(socket, *connection, "400 Bad Request");
            return;
        }
        // No transfer coding is supported, so any Transfer-Encoding gets 411, asking for a
        // Content-Length.
        if (!request.header("Transfer-Encoding").isEmpty()) {
            refuse(socket, *connection, "411 Length Required");
            return;
        }
        bool lengthOk = true;
        // No Content-Length means an empty body; a value that is not a number (e.g. "12abc"),
        // negative, above bodyLimit (1 MiB) or repeated gets 413.
        qlonglong length = request.header("Content-Length").isEmpty() ? 0 : request.header("Content-Length").toLongLong(&lengthOk);
        if (!lengthOk || length < 0 || length > bodyLimit || request.headerCount("Content-Length") > 1) {
            refuse(socket, *connection, "413 Content Too Large");
            return;
        }
        // Waits for the whole body: a head ending at 120 with length 30 needs 150 buffered bytes.
        // Anything after it stays buffered for the next request.
        if (connection->buffer.size() < end + length) return;
        request.body = connection->buffer.mid(end, length);
        connection->buffer.remove(0, end + length);
        // The whole request has arrived; finish restarts the deadline for the next one.
        connection->deadline->stop();

        // Only a value of exactly "close" in any case ends the connection after the answer;
        // "close, te" keeps it open.
        const bool close = request.header("Connection").toLower() == "close";
        HttpResponse response = handler_(request);
        // Raw answers bypass HTTP framing; the connection is marked closing so nothing more is
        // read, and the close mode is copied because response goes out of scope.
        if (response.raw) {
            connection->closing = true;
            socket->write(*response.raw);
            socket->flush();
            const QByteArray how = response.rawClose;
            auto close = [guard, how] {
                QSslSocket* socket = guard.data();
                if (!socket) return;
                if (how == "abort") {
                    socket->abort();
                } else if (how == "half") {
                    socket->flush();
                    ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
                } else if (how == "tls") {
                    // A second descriptor holds the connection open: close_notify goes out,
                    // no FIN follows until a minute later (or until the service ends).
                    const int keep = ::dup(static_cast<int>(socket->socketDescriptor()));
                    // The duplicated descriptor keeps the kernel socket open after Qt closes its
                    // own, so only close_notify goes out; if dup fails this is an ordinary close.
                    socket->disconnectFromHost();
                    if (keep >= 0) QTimer::singleShot(60000, [keep] { ::close(keep); });
                } else {
                    socket->disconnectFromHost();
                }
            };
            // The delay counts from writing the raw bytes, not from the request.
            if (response.delayMs > 0) QTimer::singleShot(response.delayMs, socket, close);
            else close();
            return;
        }
        // Status line first, then the handler's headers, then the framing headers chosen below.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " " + reasonPhrase(response.status) + "\r\n";
        for (const auto& [key, value] : response.headers) out += key + ": " + value + "\r\n";
        // Bodiless statuses ignore chunked and get no Content-Length, and their body is never
        // sent.
        const bool chunked = response.chunked && !bodiless(response.status);
        if (chunked) out += "Transfer-Encoding: chunked\r\n";
        else if (!bodiless(response.status)) out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        // What is sent after the stall: the closing chunk of a chunked body.
        QByteArray tail;
        if (chunked) {
            // 64 KiB chunks with hex size lines: a 70,000-byte body becomes "10000" with 65,536
            // bytes, then "1170" with 4,464 bytes. The final empty chunk is kept in tail, so a
            // stall delays only the body's end.
            constexpr qsizetype piece = 65536;
            for (qsizetype at = 0; at < response.body.size(); at += piece) {
                const QByteArray part = response.body.mid(at, piece);
                out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
            }
            tail = "0\r\n\r\n";
        } else if (!bodiless(response.status) && response.paceBytes <= 0) {
            out += response.body;
        }
        // A stall applies only to chunked answers.
        const int stallMs = chunked ? response.stallMs : 0;
        // The paced pieces of a body with a length, sent after the head.
        QList<QByteArray> pieces;
        // 10 bytes with paceBytes 4 give pieces of 4, 4 and 2 bytes; an empty body gives none and
        // is sent like an unpaced one.
        if (!chunked && !bodiless(response.status) && response.paceBytes > 0)
            for (qsizetype at = 0; at < response.body.size(); at += response.paceBytes)
                pieces.append(response.body.mid(at, response.paceBytes));
        const int paceMs = response.paceMs;

        // Set before any delay, so input arriving while the answer is pending stays in the socket.
        connection->busy = true;
        // Writes the tail (empty unless chunked), clears busy, then closes or rearms the deadline
        // and queues process through the event loop for input that came in while busy.
        auto finish = [guard, connection, process, tail, close] {
            QSslSocket* socket = guard.data();
            if (!socket) return;
            socket->write(tail);
            connection->busy = false;
            if (close) {
                connection->closing = true;
                socket->disconnectFromHost();
                return;
            }
            connection->deadline->start();  // for the next request
            // A further request may already wait in the buffer.
            QTimer::singleShot(0, socket, [process] { (*process)(); });
        };
        // Writes head and unpaced body at once, then the paced pieces, the stall, or straight to
        // finish.
        auto send = [guard, out, stallMs, finish, pieces, paceMs] {
            QSslSocket* socket = guard.data();
            if (!socket) return;
            socket->write(out);
            if (!pieces.isEmpty()) {
                // One piece now, each further one `paceMs` later; the last one ends the answer.
                auto next = std::make_shared<std::function<void(qsizetype)>>();
                *next = [guard, pieces, paceMs, finish, weak = std::weak_ptr(next)](qsizetype index) {
                    QSslSocket* socket = guard.data();
                    auto self = weak.lock();
                    if (!socket || !self) return;
                    socket->write(pieces[index]);
                    // The last piece ends the answer, so finish runs once, paceMs after the
                    // previous piece.
                    if (index + 1 == pieces.size()) return finish();
                    QTimer::singleShot(paceMs, socket, [self, index] { (*self)(index + 1); });
                };
                (*next)(0);
            } else if (stallMs > 0) {
                QTimer::singleShot(stallMs, socket, finish);
            } else {
                finish();
            }
        };
        // The delay counts from the end of the request, before any byte of the answer.
        if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, socket, send);
        else
            send();
    };
    // Each readyRead drives process; the direct call below handles input that arrived before these
    // connections existed.
    connect(socket, &QIODevice::readyRead, socket, [process] { (*process)(); });
    // Drop the self-reference with the socket.
    connect(socket, &QObject::destroyed, [process] { *process = nullptr; });
    (*process)();
}

}  // namespace sim
