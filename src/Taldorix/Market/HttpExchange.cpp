/*
 * Performs one HTTPS POST on a QSslSocket of its own and parses the raw HTTP/1.1 answer piece by
 * piece as it arrives. HttpAnswerReader is a plain state machine: feed appends bytes, and advance
 * moves from reading the head to one of three body framings, stopping in complete, broken or
 * oversized. Exchange owns the socket and two timers, writes the request once TLS is up, hands
 * every readyRead to the reader, and sends every ending (answer, error, close, timeout) through
 * finish, which acts once. ExchangeAwaiter suspends the coroutine until finish or cancellation
 * posts a wake, then exchange stops the call and either rethrows or returns the answer.
 */
#include "Taldorix/Market/HttpExchange.h"

#include <algorithm>
#include <coroutine>
#include <functional>
#include <memory>

#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include "Taldorix/Async/Wake.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Texts/ErrorTexts.h"

namespace qv::market {
namespace {

// A chunk-size line is a few hex digits and perhaps an extension; anything longer is junk.
constexpr qsizetype chunkLineLimit = 1024;

// Empty text counts as not digits, so an empty Content-Length or status digit is refused.
bool isDigits(QByteArrayView text) {
    if (text.isEmpty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Where the head ends (the index after its empty line), or -1 while it has not come whole.
// `from` is where the search goes on: the start of the first line not yet seen whole, so a
// head that trickles in is read once rather than again from its start at every piece.
qsizetype headEnd(const QByteArray& buffer, qsizetype& from) {
    for (;;) {
        const qsizetype start = from;
        const qsizetype newline = buffer.indexOf('\n', start);
        if (newline < 0) return -1;
        // from moves past each whole line before the blank-line check, so a later call resumes
        // after lines already seen.
        from = newline + 1;
        const qsizetype length = newline - start;
        // start > 0 keeps an empty first line from ending the head. Example: in "HTTP/1.1 200
        // OK\r\n\r\n" the first newline is at 16, the next line starts at 17 with length 1 ('\r'),
        // and 19 is returned.
        if (start > 0 && (length == 0 || (length == 1 && buffer[start] == '\r'))) return newline + 1;
    }
}

QByteArray withoutCr(QByteArray line) {
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

// "HTTP/1.x SSS[ reason]"
std::optional<int> statusOf(const QByteArray& line) {
    // Example: "HTTP/1.1 200 OK" passes, with the minor digit at 7, a space at 8 and the code at 9
    // to 11; "HTTP/1.1 2000" fails because index 12 must be a space whenever the line goes on.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigits(QByteArrayView(line).sliced(7, 1)) || line[8] != ' ')
        return std::nullopt;
    if (line.size() > 12 && line[12] != ' ') return std::nullopt;
    const QByteArrayView code = QByteArrayView(line).sliced(9, 3);
    // A leading zero is refused, so accepted codes run from 100 to 999.
    if (!isDigits(code) || code[0] == '0') return std::nullopt;
    return code.toInt();
}

// The network layer's code for a socket's failure, as callers of the client know them.
int networkError(QAbstractSocket::SocketError error) {
    // Any socket error not listed here becomes UnknownNetworkError.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError: return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError: return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError: return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError: return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError: return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyProtocolError: return QNetworkReply::UnknownProxyError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

QByteArray authority(const QString& host, quint16 port) {
    // toAce gives the ASCII form of an internationalized name; an empty result falls back to the
    // host's Latin-1 bytes.
    QByteArray out = QUrl::toAce(host);
    if (out.isEmpty()) out = host.toLatin1();
    if (out.contains(':')) out = '[' + out + ']';
    // A host with ':' is bracketed and 443 is left out as the HTTPS default. Example:
    // "market.test" at port 8443 gives "market.test:8443".
    if (port != 443) out += ':' + QByteArray::number(port);
    return out;
}

}  // namespace

std::optional<QByteArray> HttpAnswer::header(QByteArrayView name) const {
    // A linear search, so a repeated name yields only its first value.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

HttpAnswerReader::HttpAnswerReader(qsizetype bodyLimit, qsizetype headLimit)
    : bodyLimit_(bodyLimit), headLimit_(headLimit) {}

HttpAnswerReader::State HttpAnswerReader::feed(QByteArrayView bytes) {
    // Once complete, broken or oversized, further bytes are ignored and the same final state is
    // returned again.
    if (state_ != State::head && state_ != State::body) return state_;
    buffer_.append(bytes);
    advance();
    return state_;
}

HttpAnswerReader::State HttpAnswerReader::close() {
    // Only a 200 with neither Content-Length nor Transfer-Encoding ends well at the close; a
    // length or chunked body cut short stays in body, which Exchange turns into a TransportError.
    if (state_ == State::body && framing_ == Framing::untilClose) state_ = State::complete;
    return state_;
}

void HttpAnswerReader::advance() {
    // A loop because an interim 1xx head leaves the state in head, and the next head may already
    // be buffered.
    while (state_ == State::head)
        if (!readHead()) return;
    if (state_ != State::body) return;
    switch (framing_) {
    case Framing::untilClose:
        append(buffer_);
        buffer_.clear();
        return;
    case Framing::length: {
        // Example: Content-Length 10 with 15 bytes buffered takes 10, drops the other 5 and
        // completes; if append fails the state is already oversized.
        const qsizetype taken = std::min(remaining_, buffer_.size());
        if (!append(QByteArrayView(buffer_).first(taken))) return;
        remaining_ -= taken;
        buffer_.clear();  // what follows a whole body is not ours to read
        if (remaining_ == 0) state_ = State::complete;
        return;
    }
    case Framing::chunked:
        // Each step returns true only while it made progress, so the loop stops when more bytes
        // are needed or the state leaves body.
        while (state_ == State::body && readChunked()) {
        }
        return;
    }
}

// False while the head has not come whole.
bool HttpAnswerReader::readHead() {
    const qsizetype end = headEnd(buffer_, headScanned_);
    // Until the end is found the whole buffer is measured; after that only the head's own length
    // counts, so body bytes that came with it do not count against the head limit.
    if (end < 0 ? buffer_.size() > headLimit_ : end > headLimit_) {
        state_ = State::broken;
        return false;
    }
    if (end < 0) return false;
    // Splitting on '\n' leaves a '\r' on each line and an empty last element after the final
    // newline; withoutCr and the empty-line skip deal with both.
    const QList<QByteArray> lines = buffer_.left(end).split('\n');
    buffer_.remove(0, end);
    // Reset for the next head, as after a 100 interim answer, whose headers are dropped with the
    // old answer_.
    headScanned_ = 0;
    answer_ = {};
    const auto status = statusOf(withoutCr(lines.front()));
    if (!status) {
        state_ = State::broken;
        // True although broken: the head was consumed, and the state alone stops the loop in
        // advance.
        return true;
    }
    answer_.status = *status;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCr(lines[i]);
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        // No folded lines, no space inside or before a name.
        if (colon <= 0 || line.left(colon).contains(' ') || line.left(colon).contains('\t')) {
            state_ = State::broken;
            return true;
        }
        // The value after the first colon, trimmed; later colons stay part of the value.
        answer_.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // An interim answer: the real one follows.
    if (*status >= 100 && *status < 200 && *status != 101) return true;
    // Every other status, including 101, is complete at its head, and any body it has is never
    // read.
    if (*status != 200) {
        state_ = State::complete;
        return true;
    }

    QList<QByteArray> codings, lengths;
    for (const auto& [key, value] : answer_.headers) {
        // Values are compared lowercased, so "Chunked" passes, while two such headers or a list
        // like "gzip, chunked" fail the single-"chunked" test below.
        if (key.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) codings.append(value.toLower());
        if (key.compare("Content-Length", Qt::CaseInsensitive) == 0) lengths.append(value);
    }
    state_ = State::body;
    // Transfer-Encoding wins over Content-Length when both are present.
    if (!codings.isEmpty()) {
        // Nothing but chunked was asked for, and nothing else could be undone.
        if (codings != QList<QByteArray>{"chunked"}) state_ = State::broken;
        framing_ = Framing::chunked;
    } else if (!lengths.isEmpty()) {
        for (const QByteArray& length : lengths)
            if (length != lengths.front() || !isDigits(length)) state_ = State::broken;
        if (state_ == State::broken) return true;
        framing_ = Framing::length;
        bool ok = false;
        // More than 18 digits could overflow a qlonglong, so such a value is forced to -1 and,
        // with ok false, reported as oversized rather than parsed.
        const qlonglong length = lengths.front().size() > 18 ? -1 : lengths.front().toLongLong(&ok);
        if (!ok || length > bodyLimit_) {
            state_ = State::oversized;
            return true;
        }
        remaining_ = static_cast<qsizetype>(length);
        // A zero length completes at once, with no body bytes awaited.
        if (remaining_ == 0) state_ = State::complete;
    } else {
        // No framing header: the body is whatever arrives until the peer closes.
        framing_ = Framing::untilClose;
    }
    return true;
}

bool HttpAnswerReader::readChunked() {
    switch (chunk_) {
    case Chunk::size: {
        const qsizetype newline = buffer_.indexOf('\n');
        // With no newline yet, more than 1024 buffered bytes already mean an overlong size line;
        // with one, its index is the line's length.
        if (newline < 0 || newline > chunkLineLimit) {
            if (newline > chunkLineLimit || buffer_.size() > chunkLineLimit) state_ = State::broken;
            return false;
        }
        QByteArray line = withoutCr(buffer_.left(newline));
        buffer_.remove(0, newline + 1);
        if (const qsizetype extension = line.indexOf(';'); extension >= 0) line.truncate(extension);
        line = line.trimmed();
        bool ok = false;
        // At most 15 hex digits (up to 2^60 - 1) keeps the value within qlonglong, and a sign is
        // refused outright. Example: "1a;x=y" is cut to "1a", a chunk of 26 bytes.
        const qlonglong size = line.size() > 15 || line.startsWith('-') || line.startsWith('+') ? -1 : line.toLongLong(&ok, 16);
        if (!ok || size < 0) {
            state_ = State::broken;
            return false;
        }
        if (size > bodyLimit_) {
            state_ = State::oversized;
            return false;
        }
        remaining_ = static_cast<qsizetype>(size);
        // Size zero is the last chunk; trailer lines follow it.
        chunk_ = size == 0 ? Chunk::trailer : Chunk::data;
        return true;
    }
    case Chunk::data: {
        const qsizetype taken = std::min(remaining_, buffer_.size());
        // append checks the running total of all chunks against the body limit, not just this
        // chunk.
        if (!append(QByteArrayView(buffer_).first(taken))) return false;
        buffer_.remove(0, taken);
        remaining_ -= taken;
        // This chunk is not whole yet, so the loop waits for the next feed.
        if (remaining_ > 0) return false;
        chunk_ = Chunk::dataEnd;
        return true;
    }
    case Chunk::dataEnd:
        // CRLF or a bare LF may follow the data; an empty buffer or a lone '\r' could still become
        // CRLF, so it waits, and anything else is broken.
        if (buffer_.startsWith("\r\n")) buffer_.remove(0, 2);
        else if (buffer_.startsWith('\n')) buffer_.remove(0, 1);
        else if (buffer_.isEmpty() || buffer_ == "\r") return false;
        else {
            state_ = State::broken;
            return false;
        }
        chunk_ = Chunk::size;
        return true;
    case Chunk::trailer: {
        const qsizetype newline = buffer_.indexOf('\n');
        if (newline < 0) {
            // Trailer lines are bounded by the head limit while their newline has not come.
            if (buffer_.size() > headLimit_) state_ = State::broken;
            return false;
        }
        const QByteArray line = withoutCr(buffer_.left(newline));
        buffer_.remove(0, newline + 1);
        // Trailer fields are read and thrown away; the empty line completes the answer and any
        // bytes after it are dropped.
        if (line.isEmpty()) {
            state_ = State::complete;
            buffer_.clear();
        }
        return true;
    }
    }
    // Reached only if chunk_ held a value outside its enum.
    return false;
}

bool HttpAnswerReader::append(QByteArrayView bytes) {
    // Example: a limit of 262144 with 262000 stored and 200 more arriving gives 262200, so the
    // body is cleared and the reader is oversized.
    if (answer_.body.size() + bytes.size() > bodyLimit_) {
        state_ = State::oversized;
        answer_.body.clear();
        return false;
    }
    answer_.body.append(bytes);
    return true;
}

namespace {

// The connection, the request written once it is encrypted, the answer read as it arrives
// and both time limits. Whatever ends it first (the whole answer, a failure, a close, a
// limit) freezes it and calls `onDone`.
class Exchange {
public:
    Exchange(HttpRequest request, QSslConfiguration tls, HttpLimits limits)
        : request_(std::move(request)), tls_(std::move(tls)), limits_(limits), reader_(limits.bodyLimit, limits.headLimit) {}
    // A coroutine destroyed while suspended also drops its socket and timers this way.
    ~Exchange() { stop(); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    void start();
    void stop();
    bool done() const { return done_; }

    // Set by ExchangeAwaiter for the time it waits; finish calls it once.
    std::function<void()> onDone;
    // Null on success; otherwise the exception exchange rethrows.
    std::exception_ptr error;
    HttpAnswer answer;

private:
    // Any movement restarts the idle timer, but not after finish has frozen the exchange.
    void moved() {
        if (!done_) idle_.start();
    }
    void received();
    void ended(QAbstractSocket::SocketError error);
    void finish(std::exception_ptr failure);

    HttpRequest request_;
    QSslConfiguration tls_;
    HttpLimits limits_;
    HttpAnswerReader reader_;
    std::unique_ptr<QSslSocket> socket_;
    QTimer idle_;
    QTimer whole_;
    bool done_ = false;
};

void Exchange::start() {
    // Both limits are stated deadlines, so precise timers (a coarse one may end a call 5 %
    // early): the whole call, and the wait for the next bytes, restarted whenever some move.
    for (QTimer* timer : {&idle_, &whole_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // Both timers share one handler; whichever fires first ends the call with a timeout
        // TransportError, and finish's guard makes the other harmless.
        QObject::connect(timer, &QTimer::timeout, [this] {
            finish(std::make_exception_ptr(
                TransportError(QNetworkReply::TimeoutError, Texts::neutral(Texts::Errors::requestTimedOut))));
        });
    }
    // Started before connecting, so name lookup and the TLS handshake count against both limits.
    whole_.start(limits_.wholeMs);
    idle_.start(limits_.idleMs);

    socket_ = std::make_unique<QSslSocket>();
    QSslSocket* socket = socket_.get();
    // Only HTTP/1.1 is offered by ALPN, since the reader parses nothing else.
    tls_.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    socket->setSslConfiguration(tls_);
    QObject::connect(socket, &QSslSocket::encrypted, socket, [this] {
        moved();
        QByteArray head = "POST " + request_.target + " HTTP/1.1\r\nHost: " + authority(request_.host, request_.port) + "\r\n";
        for (const auto& [name, value] : request_.headers) head += name + ": " + value + "\r\n";
        // Connection: close asks the peer to end after this answer, which a body framed by the
        // close depends on.
        head += "Content-Length: " + QByteArray::number(request_.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket_->write(head + request_.body);
    });
    // Upload progress also counts as movement for the idle limit.
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, [this] { moved(); });
    QObject::connect(socket, &QIODevice::readyRead, socket, [this] {
        moved();
        received();
    });
    // Errors and disconnects both go to ended; the done_ guard makes whichever comes second do
    // nothing.
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [this](QAbstractSocket::SocketError error) {
        ended(error);
    });
    QObject::connect(socket, &QAbstractSocket::disconnected, socket,
                     [this] { ended(QAbstractSocket::RemoteHostClosedError); });
    // The host given here is the name the certificate is checked against.
    socket->connectToHostEncrypted(request_.host, request_.port);
}

// Never called from inside one of the socket's signals: the coroutine is resumed from the
// event loop.
void Exchange::stop() {
    idle_.stop();
    whole_.stop();
    if (!socket_) return;
    socket_->disconnect();  // its abort below is no news to us
    // Destroying the socket ends the connection.
    socket_.reset();
}

void Exchange::received() {
    if (done_ || !socket_) return;
    // readAll takes everything buffered so far; a readyRead with nothing new does nothing.
    const QByteArray bytes = socket_->readAll();
    if (bytes.isEmpty()) return;
    switch (reader_.feed(bytes)) {
    case HttpAnswerReader::State::complete:
        answer = reader_.take();
        finish(nullptr);
        return;
    case HttpAnswerReader::State::broken:
    // Both are malformed answers to the caller, whether the framing broke or the body passed the
    // limit.
    case HttpAnswerReader::State::oversized: finish(std::make_exception_ptr(ClientError::response())); return;
    // Still in head or body: wait for more bytes.
    default: return;
    }
}

// Also a close_notify alone: the TCP connection may stay open, but no more of the answer
// can come.
void Exchange::ended(QAbstractSocket::SocketError socketError) {
    if (done_ || !socket_) return;
    received();  // what came before the end counts
    // The last bytes may have completed the answer, which finish already reported.
    if (done_) return;
    // Only a clean remote close can complete a body that runs until the close.
    if (socketError == QAbstractSocket::RemoteHostClosedError &&
        reader_.close() == HttpAnswerReader::State::complete) {
        answer = reader_.take();
        finish(nullptr);
        return;
    }
    // The socket still exists here, because stop runs only after the coroutine resumes, so its
    // error text can be read.
    finish(std::make_exception_ptr(TransportError(networkError(socketError), socket_->errorString().toStdString())));
}

void Exchange::finish(std::exception_ptr failure) {
    // Acts once: later timer, error or close events find done_ set and return.
    if (done_) return;
    done_ = true;
    error = std::move(failure);
    idle_.stop();
    whole_.stop();
    // Frozen as it is; the socket goes once the caller resumes.
    if (socket_) socket_->disconnect();
    if (onDone) onDone();
}

class ExchangeAwaiter {
public:
    ExchangeAwaiter(Exchange& exchange, async::CancellationToken token) : exchange_(exchange), token_(std::move(token)) {}

    // Already finished or cancelled: no suspension, and await_resume runs at once.
    bool await_ready() const { return exchange_.done() || token_.isCancelled(); }

    void await_suspend(std::coroutine_handle<> handle) {
        // One wake is shared by both callbacks, so finishing and cancellation lead to the same
        // coroutine.
        auto wake = std::make_shared<async::Wake>();
        wake->handle = handle;
        // Resumed from the event loop, never from inside a socket's signal.
        exchange_.onDone = [wake] { async::Wake::post(wake); };
        registration_ = token_.onCancel([wake] { async::Wake::post(wake); });
    }

    void await_resume() {
        // Both hooks are dropped first so that neither can post to a coroutine that has moved on.
        registration_.reset();
        exchange_.onDone = nullptr;
        // Cancellation wins: a cancelled token throws async::Cancelled even if the exchange had
        // already ended, and the Exchange's destructor then stops it.
        token_.throwIfCancelled();
    }

private:
    Exchange& exchange_;
    async::CancellationToken token_;
    async::CancellationToken::Registration registration_;
};

}  // namespace

QCoro::Task<HttpAnswer> exchange(HttpRequest request, QSslConfiguration tls, HttpLimits limits,
                                 async::CancellationToken token) {
    // Checked first, so a call cancelled beforehand opens no connection.
    token.throwIfCancelled();
    // Lives in the coroutine frame, so the `this` the socket and timer lambdas capture stays valid
    // across the suspension.
    Exchange call(std::move(request), std::move(tls), limits);
    call.start();
    co_await ExchangeAwaiter(call, token);
    // The socket is destroyed here, in the resumed coroutine rather than inside one of its own
    // signals.
    call.stop();
    if (call.error) std::rethrow_exception(call.error);
    co_return std::move(call.answer);
}

}  // namespace qv::market
