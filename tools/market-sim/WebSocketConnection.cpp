/*
 * Runs the server side of one WebSocket after the handshake: readFrames() unmasks and checks
 * client frames from the TLS socket and passes them to handleFrame(), which answers pings and
 * closing frames, while send() and writeFrame() emit unmasked server frames. close(), abort() and
 * a socket disconnect all lead to finish(), which releases the socket once and calls onClosed.
 * closed_ stops all reading and writing, and closeSent_ ensures at most one closing frame goes
 * out.
 */
#include "WebSocketConnection.h"

#include <QCryptographicHash>
#include <QSslSocket>
#include <QTimer>

namespace sim {
namespace {

enum Opcode { continuation = 0x0, text = 0x1, binary = 0x2, closing = 0x8, ping = 0x9, pong = 0xA };

// How long a sent or answered closing frame waits before the socket is aborted.
constexpr int closeGraceMs = 2000;

}  // namespace

// Hashes the client key with the protocol's fixed string using SHA-1 and base64-encodes it for
// Sec-WebSocket-Accept.
QByteArray acceptKey(const QByteArray& clientKey) {
    return QCryptographicHash::hash(clientKey + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
        .toBase64();
}

WebSocketConnection::WebSocketConnection(QSslSocket* socket, QObject* parent) : QObject(parent), socket_(socket) {
    connect(socket, &QIODevice::readyRead, this, &WebSocketConnection::readFrames);
    connect(socket, &QAbstractSocket::disconnected, this, &WebSocketConnection::finish);
    connect(socket, &QObject::destroyed, this, &WebSocketConnection::finish);
    // Bytes already buffered after the handshake would raise no new readyRead, so a read is queued
    // for them.
    if (socket->bytesAvailable() > 0) QTimer::singleShot(0, this, &WebSocketConnection::readFrames);
}

WebSocketConnection::~WebSocketConnection() {
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
}

// Server frames carry no mask. Lengths under 126 fit in one byte; up to 65535 follow 126 as two
// big-endian bytes; larger follow 127 as eight.
void WebSocketConnection::writeFrame(int opcode, bool fin, const QByteArray& payload) {
    if (!socket_ || closed_) return;
    QByteArray head;
    head.append(static_cast<char>((fin ? 0x80 : 0) | opcode));
    const auto size = static_cast<quint64>(payload.size());
    if (size < 126) {
        head.append(static_cast<char>(size));
    } else if (size < 65536) {
        head.append(static_cast<char>(126));
        head.append(static_cast<char>(size >> 8));
        head.append(static_cast<char>(size & 0xff));
    } else {
        head.append(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8) head.append(static_cast<char>((size >> shift) & 0xff));
    }
    socket_->write(head + payload);
}

void WebSocketConnection::send(const QByteArray& payload, bool binaryMessage, int fragments) {
    if (!isOpen()) return;
    // Fragments are held to 1..payload size. Example: 10 bytes in 4 fragments gives pieces of 3,
    // 3, 3 and 1, the first marked text or binary and the rest continuation, with FIN only on the
    // last.
    fragments = std::max(1, std::min<int>(fragments, std::max<qsizetype>(1, payload.size())));
    const qsizetype piece = (payload.size() + fragments - 1) / fragments;
    for (int i = 0; i < fragments; ++i) {
        const int opcode = i == 0 ? (binaryMessage ? binary : text) : continuation;
        writeFrame(opcode, i == fragments - 1, payload.mid(i * piece, piece));
    }
}

// Sends at most one closing frame, with the code as two big-endian bytes, and aborts after the
// grace period if the client has not closed by then.
void WebSocketConnection::close(int code) {
    if (closed_ || closeSent_) return;
    QByteArray payload;
    payload.append(static_cast<char>((code >> 8) & 0xff));
    payload.append(static_cast<char>(code & 0xff));
    writeFrame(closing, true, payload);
    closeSent_ = true;
    QTimer::singleShot(closeGraceMs, this, &WebSocketConnection::abort);
}

void WebSocketConnection::abort() {
    if (socket_) socket_->abort();
    finish();
}

// Runs once; onClosed is moved out first so it cannot run again, even if the callback deletes this
// object.
void WebSocketConnection::finish() {
    if (closed_) return;
    closed_ = true;
    if (socket_) {
        socket_->disconnect(this);
        socket_->deleteLater();
        socket_ = nullptr;
    }
    if (auto callback = std::move(onClosed)) callback();
}

void WebSocketConnection::readFrames() {
    if (!socket_ || closed_) return;
    buffer_ += socket_->readAll();
    while (!closed_) {
        if (buffer_.size() < 2) return;
        const auto b0 = static_cast<unsigned char>(buffer_[0]);
        const auto b1 = static_cast<unsigned char>(buffer_[1]);
        const bool fin = b0 & 0x80;
        const int opcode = b0 & 0x0f;
        const bool masked = b1 & 0x80;
        quint64 length = b1 & 0x7f;
        qsizetype at = 2;
        // 126 and 127 announce 16- and 64-bit big-endian lengths; a partial header just waits for
        // more bytes.
        if (length == 126) {
            if (buffer_.size() < 4) return;
            length = (static_cast<quint64>(static_cast<unsigned char>(buffer_[2])) << 8) |
                     static_cast<unsigned char>(buffer_[3]);
            at = 4;
        } else if (length == 127) {
            if (buffer_.size() < 10) return;
            length = 0;
            for (int i = 0; i < 8; ++i) length = (length << 8) | static_cast<unsigned char>(buffer_[2 + i]);
            at = 10;
        }
        // A client must mask; control frames are short and whole; data stays within bounds.
        const bool control = opcode >= 0x8;
        // Refused frames: unmasked, any reserved bit set, a control frame fragmented or over
        // controlLimit, or any frame over dataLimit. The length is checked before the payload
        // arrives, so an oversized frame is never buffered.
        if (!masked || (b0 & 0x70) || (control && (!fin || length > controlLimit)) || length > dataLimit) {
            // The closing frame must reach the client before the connection goes: read
            // nothing more, and drop the socket once what is written has been sent.
            buffer_.clear();
            QObject::disconnect(socket_, &QIODevice::readyRead, this, &WebSocketConnection::readFrames);
            close(1002);
            if (socket_) socket_->disconnectFromHost();
            return;
        }
        // An incomplete frame waits for the next readyRead; the buffer keeps the partial bytes.
        if (buffer_.size() < at + 4 + static_cast<qsizetype>(length)) return;
        const QByteArray mask = buffer_.mid(at, 4);
        QByteArray payload = buffer_.mid(at + 4, static_cast<qsizetype>(length));
        // Each payload byte is XORed with the mask byte at its position modulo 4.
        for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
        buffer_.remove(0, at + 4 + static_cast<qsizetype>(length));
        handleFrame(opcode, payload);
    }
}

void WebSocketConnection::handleFrame(int opcode, const QByteArray& payload) {
    switch (opcode) {
    case ping:
        // Pings are counted even when they go unanswered; a delayed pong carries its own copy of
        // the payload.
        ++pingsReceived;
        if (!answerPings) return;
        if (pongDelayMs > 0) {
            QTimer::singleShot(pongDelayMs, this, [this, payload] { writeFrame(pong, true, payload); });
        } else {
            writeFrame(pong, true, payload);
        }
        return;
    case closing: {
        if (payload.size() >= 2)
            clientCloseCode = (static_cast<unsigned char>(payload[0]) << 8) | static_cast<unsigned char>(payload[1]);
        else
            clientCloseCode = 1005;  // no status code given
        // The client's code is echoed only when no closing frame was sent yet; the socket is then
        // closed after pending writes, with an abort as backstop.
        if (!closeSent_) {
            writeFrame(closing, true, payload.left(2));
            closeSent_ = true;
        }
        if (socket_) socket_->disconnectFromHost();
        QTimer::singleShot(closeGraceMs, this, &WebSocketConnection::abort);
        return;
    }
    default:
        return;  // the client's own messages and pongs mean nothing here
    }
}

}  // namespace sim
