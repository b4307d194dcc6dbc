#pragma once

// The server end of one WebSocket connection on a socket whose TLS is already up and whose
// opening handshake has been answered. Written by hand rather than with QWebSocketServer so
// the service can misbehave on purpose: withhold pongs, choose any subprotocol, send
// messages of exact sizes or in pieces.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QSslSocket;

namespace sim {

class WebSocketConnection : public QObject {
public:
    static constexpr int controlLimit = 125;
    static constexpr int dataLimit = 65536;  // what the service accepts from a client

    // Takes over `socket` (and deletes it once closed).
    explicit WebSocketConnection(QSslSocket* socket, QObject* parent = nullptr);
    ~WebSocketConnection() override;

    // Sends one message, split into `fragments` frames (at least one).
    void send(const QByteArray& payload, bool binary, int fragments = 1);
    // Starts the closing handshake with `code`; the socket is dropped when the client
    // answers, or after a grace period.
    void close(int code);
    // Drops the connection without a closing frame.
    void abort();

    bool isOpen() const { return !closed_ && !closeSent_; }

    bool answerPings = true;
    int pongDelayMs = 0;
    int pingsReceived = 0;
    std::optional<int> clientCloseCode;  // the code of the client's closing frame
    std::function<void()> onClosed;      // once, when the socket is gone

private:
    void readFrames();
    void handleFrame(int opcode, const QByteArray& payload);
    void writeFrame(int opcode, bool fin, const QByteArray& payload);
    void finish();

    QPointer<QSslSocket> socket_;
    QByteArray buffer_;
    bool closeSent_ = false;
    bool closed_ = false;
};

// The value of Sec-WebSocket-Accept for a client's key.
QByteArray acceptKey(const QByteArray& clientKey);

}  // namespace sim
