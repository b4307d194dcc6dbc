#pragma once

// One HTTPS request and its answer on a connection of its own, driven on the calling thread,
// so that every way the peer can end the connection (close_notify alone included) is seen at
// once. Internal to the market client.

#include <optional>
#include <utility>

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QList>
#include <QString>

#include "Taldorix/Async/CancellationToken.h"

class QSslConfiguration;

namespace qv::market {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QString host;         // connected to, and the name the certificate must carry
    quint16 port = 443;
    QByteArray target;    // "/api/v1/desktop/prices"
    HttpHeaders headers;  // sent in this order, after Host
    QByteArray body;      // POSTed with its length
};

struct HttpAnswer {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;  // only for status 200

    // The value of the first header of that name (any letter case).
    std::optional<QByteArray> header(QByteArrayView name) const;
};

struct HttpLimits {
    int idleMs = 18000;    // longest wait for the next bytes, either way
    int wholeMs = 30000;   // longest the whole exchange may take
    qsizetype bodyLimit = 262144;
    qsizetype headLimit = 65536;
};

// Reads one answer from the bytes of a connection. A status other than 200 is complete at
// its head; a 200's body comes by Content-Length, chunked, or until the connection closes.
class HttpAnswerReader {
public:
    enum class State { head, body, complete, broken, oversized };

    explicit HttpAnswerReader(qsizetype bodyLimit, qsizetype headLimit = HttpLimits().headLimit);

    State feed(QByteArrayView bytes);
    // The peer ended the connection: a body that runs until the close is complete then.
    State close();
    State state() const { return state_; }
    HttpAnswer take() { return std::move(answer_); }

private:
    enum class Framing { length, chunked, untilClose };
    enum class Chunk { size, data, dataEnd, trailer };

    void advance();
    bool readHead();
    bool readChunked();
    bool append(QByteArrayView bytes);

    qsizetype bodyLimit_;
    qsizetype headLimit_;
    State state_ = State::head;
    Framing framing_ = Framing::untilClose;
    Chunk chunk_ = Chunk::size;
    qsizetype remaining_ = 0;  // of the body (length) or of the current chunk
    qsizetype headScanned_ = 0;  // where the search for the head's end goes on
    QByteArray buffer_;
    HttpAnswer answer_;
};

// POSTs `request` over TLS and reads the answer. Throws TransportError when no whole answer
// came (the connection failed or closed, or a time limit passed: QNetworkReply's error codes),
// ClientError response when the answer is malformed or passes the body limit, async::Cancelled
// when `token` is cancelled.
QCoro::Task<HttpAnswer> exchange(HttpRequest request, QSslConfiguration tls, HttpLimits limits,
                                 async::CancellationToken token);

}  // namespace qv::market
