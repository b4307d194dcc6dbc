#pragma once

// One WebSocket connection of the rate stream: decoded price frames in, pings under a
// watchdog, and a close that returns once the connection is gone. Main thread only.

#include <memory>
#include <string>

#include <QCoroTask>
#include <QStringList>

#include "Taldorix/Async/CancellationToken.h"

class QNetworkRequest;
class QSslConfiguration;

namespace qv {
struct Frame;
}

namespace qv::market {

class RateSocket {
public:
    static constexpr int messageLimit = 131072;
    static constexpr const char* dataProtocol = "market.v1";
    static constexpr int goingAway = 1001;
    static constexpr int protocolError = 1002;

    struct Options {
        int openTimeoutMs = 20000;  // longest wait for the opening handshake
        int pongTimeoutMs = 10000;  // a ping without its pong by then ends the connection
        int closeGraceMs = 1000;    // how long a close waits for the peer's closing frame
    };

    // Starts connecting at once with `subprotocols` offered; the connection is ended with
    // 1002 unless the server chooses exactly the data protocol.
    static std::shared_ptr<RateSocket> open(const QNetworkRequest& request, const QStringList& subprotocols,
                                            const QSslConfiguration& tls, Options options);
    ~RateSocket();
    RateSocket(const RateSocket&) = delete;
    RateSocket& operator=(const RateSocket&) = delete;

    // The next message as a frame; messages that arrived before the server ended the
    // connection still come first. Throws TransportError when the connection has ended,
    // ClientError response for a message over the limit, DecodeError for one that is not a
    // frame. Cancelling `token` ends the connection with 1001 and throws Cancelled.
    QCoro::Task<Frame> receive(async::CancellationToken token = {});
    // One ping; returns when its pong arrives. Without a pong in time the connection is
    // ended with 1001 and this throws, as does the pending receive.
    QCoro::Task<void> ping(async::CancellationToken token = {});
    // Ends the connection with 1001 (unless already over) and returns once it is gone.
    // Any number of callers may wait; once closed it returns at once.
    QCoro::Task<void> close();
    // Ends the connection with `code`, without waiting.
    void cancel(int code);

    // The protocol the server chose (empty before opening or when it chose none).
    std::string subprotocol() const;
    bool isClosed() const;

    struct Impl;

private:
    explicit RateSocket(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> d_;
};

}  // namespace qv::market
