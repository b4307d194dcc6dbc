/*
 * Wraps a Qt WebSocket as an awaitable stream of rate frames with keepalive pings and an orderly
 * close. Impl holds all the shared state. Qt signal handlers reach it through weak pointers,
 * update its flags and message queue, and then call notify, which posts the Wake of every parked
 * coroutine. receive, ping and close loop on ChangeAwaiter until their condition holds, so each
 * wake-up rechecks the state. Once stop has run, receive and ping fail with the stored failure.
 * Closing sends a close frame and aborts after closeGraceMs if the peer never finishes.
 */
#include "Taldorix/Market/RateSocket.h"

#include <coroutine>
#include <deque>
#include <exception>
#include <set>
#include <vector>

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include "Taldorix/Async/Wake.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Texts/ErrorTexts.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/MarketState.h"

namespace qv::market {
namespace {

using async::Wake;

// A timer that goes with its owner, safely even from inside its own timeout.
struct TimerDeleter {
    // stop keeps the timer from firing again, and deleteLater defers deletion to the event loop,
    // so releasing a timer inside its own timeout leaves the running signal intact.
    void operator()(QTimer* timer) const {
        timer->stop();
        timer->deleteLater();
    }
};
using OwnedTimer = std::unique_ptr<QTimer, TimerDeleter>;

// Every wait here is a stated deadline: a coarse timer may end it up to 5 % early.
OwnedTimer singleShot(int ms, std::function<void()> action) {
    OwnedTimer timer(new QTimer);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, std::move(action));
    timer->start(ms);
    return timer;
}

}  // namespace

struct RateSocket::Impl : std::enable_shared_from_this<Impl> {
    // With 256 unread messages queued, the next arrival stops the stream with a response error and
    // closes it.
    static constexpr std::size_t queueLimit = 256;

    QWebSocket* socket = nullptr;
    Options options;
    std::deque<QByteArray> messages;
    bool open = false;     // handshake done and the data protocol chosen
    bool stopped = false;  // no more messages: receive and ping fail with `failure`
    bool closed = false;   // the connection is gone
    bool closing = false;  // a close frame went out or the socket was aborted
    std::exception_ptr failure;
    std::string chosen;
    quint64 pings = 0;
    std::set<QByteArray> pongs;
    std::vector<std::shared_ptr<Wake>> wakes;
    OwnedTimer openTimer;
    OwnedTimer graceTimer;

    ~Impl() {
        if (!socket) return;
        // Disconnecting first keeps the signals emitted by abort from reaching handlers during
        // destruction.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }

    void notify() {
        // The list is moved out so that wakes registered while posting wait for the next change;
        // clear puts the moved-from vector into a known empty state.
        auto list = std::move(wakes);
        wakes.clear();
        for (auto& wake : list) Wake::post(wake);
    }

    // No more messages come. When the peer ended the connection, what it sent before still
    // counts and is delivered first; when this end gave up, nothing more is delivered.
    void stop(std::exception_ptr error, bool keepReceived = false) {
        // Only the first stop counts: its failure is the one every later receive or ping rethrows.
        if (stopped) return;
        stopped = true;
        failure = std::move(error);
        if (!keepReceived) messages.clear();
        notify();
    }

    // Sends the closing frame with `code`, or drops a connection that is not open yet; the
    // peer gets a moment to answer before the socket is aborted.
    void shut(int code) {
        // Repeated calls do nothing once a close is under way or done.
        if (closed || closing) return;
        closing = true;
        // Dropping the open timer keeps it from stopping the stream after the shutdown has begun.
        openTimer.reset();
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->close(static_cast<QWebSocketProtocol::CloseCode>(code));
        else
            socket->abort();
        // abort may emit disconnected at once, which runs markClosed, so there is nothing left to
        // wait for.
        if (closed) return;
        std::weak_ptr<Impl> weak = weak_from_this();
        // The weak capture lets an Impl that is destroyed before the grace period ends simply skip
        // the abort.
        graceTimer = singleShot(options.closeGraceMs, [weak] {
            if (auto self = weak.lock(); self && !self->closed) self->socket->abort();
        });
        // Covers a socket that reached Unconnected without markClosed having run yet.
        if (socket->state() == QAbstractSocket::UnconnectedState) markClosed();
    }

    void cancelWith(int code, const std::string& text) {
        // stop runs before shut, so this text, not the socket's own error seen later by
        // markClosed, becomes the failure.
        stop(std::make_exception_ptr(TransportError(code, text)));
        shut(code);
    }

    void markClosed() {
        if (closed) return;
        closed = true;
        // When nothing has stopped the stream yet, the peer ended it: messages already queued are
        // kept, and the failure uses the socket error if there is one, otherwise the close code
        // and reason.
        if (!stopped) {
            if (socket->error() != QAbstractSocket::UnknownSocketError)
                stop(std::make_exception_ptr(TransportError(socket->error(), socket->errorString().toStdString())),
                     true);
            else
                stop(std::make_exception_ptr(TransportError(socket->closeCode(), closedText())), true);
        }
        openTimer.reset();
        graceTimer.reset();
        // notify runs even when stop did nothing, so close()'s wait for `closed` wakes up.
        notify();
    }

    std::string closedText() const {
        const int code = static_cast<int>(socket->closeCode());
        const QString reason = socket->closeReason();
        if (reason.isEmpty()) return Texts::neutralFormat(Texts::Errors::connectionClosed, {code});
        return Texts::neutralFormat(Texts::Errors::connectionClosedBecause, {code, reason.toStdString()});
    }

    void opened() {
        openTimer.reset();
        chosen = socket->subprotocol().toStdString();
        // The server must pick exactly dataProtocol; any other value, empty included, ends the
        // stream with protocolError.
        if (chosen != dataProtocol) {
            cancelWith(protocolError, Texts::neutralFormat(Texts::Errors::otherProtocol, {std::string(dataProtocol)}));
            return;
        }
        open = true;
        notify();
    }

    void arrived(QByteArray bytes) {
        // After a stop, late messages are dropped.
        if (stopped) return;
        if (messages.size() >= queueLimit) {
            stop(std::make_exception_ptr(ClientError::response()));
            shut(goingAway);
            return;
        }
        messages.push_back(std::move(bytes));
        notify();
    }

    void failed() {
        if (stopped) return;
        // A transport error keeps what already arrived, so receive delivers it before failing.
        stop(std::make_exception_ptr(TransportError(socket->error(), socket->errorString().toStdString())), true);
        shut(goingAway);
    }
};

namespace {

// Waits for the next change of the socket, or throws Cancelled when `token` is cancelled.
class ChangeAwaiter {
public:
    ChangeAwaiter(std::shared_ptr<RateSocket::Impl> impl, async::CancellationToken token)
        : impl_(std::move(impl)), token_(std::move(token)) {}

    // A token that is already cancelled skips suspension, and await_resume throws at once.
    bool await_ready() const { return token_.isCancelled(); }

    void await_suspend(std::coroutine_handle<> handle) {
        wake_ = std::make_shared<Wake>();
        wake_->handle = handle;
        impl_->wakes.push_back(wake_);
        // The weak pointer keeps the cancel callback from extending the Wake's life beyond the
        // awaiter.
        std::weak_ptr<Wake> weak = wake_;
        registration_ = token_.onCancel([weak] {
            if (auto wake = weak.lock()) Wake::post(wake);
        });
    }

    void await_resume() {
        // The registration is dropped before any throw so that the callback cannot outlive this
        // wait.
        registration_.reset();
        token_.throwIfCancelled();
    }

private:
    std::shared_ptr<RateSocket::Impl> impl_;
    async::CancellationToken token_;
    std::shared_ptr<Wake> wake_;
    async::CancellationToken::Registration registration_;
};

}  // namespace

std::shared_ptr<RateSocket> RateSocket::open(const QNetworkRequest& request, const QStringList& subprotocols,
                                             const QSslConfiguration& tls, Options options) {
    auto impl = std::make_shared<Impl>();
    impl->options = options;
    impl->socket = new QWebSocket;
    QWebSocket* socket = impl->socket;
    socket->setSslConfiguration(tls);
    socket->setMaxAllowedIncomingMessageSize(messageLimit);
    socket->setMaxAllowedIncomingFrameSize(messageLimit);

    std::weak_ptr<Impl> weak = impl;
    // `with` wraps each handler so that it runs only while Impl is alive. Passing the socket as
    // context ends every connection when the socket is deleted.
    auto with = [weak](auto action) {
        return [weak, action](auto&&... args) {
            if (auto self = weak.lock()) action(*self, args...);
        };
    };
    QObject::connect(socket, &QWebSocket::connected, socket, with([](Impl& self) { self.opened(); }));
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     with([](Impl& self, const QString& text) { self.arrived(text.toUtf8()); }));
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                     with([](Impl& self, const QByteArray& data) { self.arrived(data); }));
    // Each pong payload is recorded so that the ping waiting for that payload can find it.
    QObject::connect(socket, &QWebSocket::pong, socket, with([](Impl& self, quint64, const QByteArray& payload) {
                         self.pongs.insert(payload);
                         self.notify();
                     }));
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
                     with([](Impl& self, QAbstractSocket::SocketError) { self.failed(); }));
    QObject::connect(socket, &QWebSocket::disconnected, socket, with([](Impl& self) { self.markClosed(); }));
    // stateChanged also catches a socket that goes Unconnected without emitting disconnected;
    // markClosed ignores the second call.
    QObject::connect(socket, &QWebSocket::stateChanged, socket, with([](Impl& self, QAbstractSocket::SocketState state) {
                         if (state == QAbstractSocket::UnconnectedState) self.markClosed();
                     }));

    // The open deadline fails the stream only if it is neither open nor already stopped.
    impl->openTimer = singleShot(options.openTimeoutMs, [weak] {
        auto self = weak.lock();
        if (!self || self->open || self->stopped) return;
        self->stop(std::make_exception_ptr(TransportError(QAbstractSocket::SocketTimeoutError, Texts::neutral(Texts::Errors::requestTimedOut))));
        self->shut(goingAway);
    });

    QWebSocketHandshakeOptions handshake;
    handshake.setSubprotocols(subprotocols);
    socket->open(request, handshake);
    // The RateSocket owns Impl; the handlers and timers hold only weak pointers to it.
    return std::shared_ptr<RateSocket>(new RateSocket(std::move(impl)));
}

RateSocket::RateSocket(std::shared_ptr<Impl> impl) : d_(std::move(impl)) {}

// When the stream is already stopped and closed, both stop and shut return early, so this does
// nothing.
RateSocket::~RateSocket() {
    // An owner that never closed: drop the connection now.
    d_->cancelWith(goingAway, Texts::neutral(Texts::Errors::connectionCancelled));
}

QCoro::Task<Frame> RateSocket::receive(async::CancellationToken token) {
    auto self = d_;
    std::weak_ptr<Impl> weak = self;
    // Cancelling a receive closes the whole connection, not just this wait. The close runs later
    // from the event loop instead of inside the cancel callback.
    auto registration = token.onCancel([weak] {
        QTimer::singleShot(0, [weak] {
            if (auto impl = weak.lock()) impl->cancelWith(goingAway, Texts::neutral(Texts::Errors::connectionCancelled));
        });
    });
    while (self->messages.empty() && !self->stopped) co_await ChangeAwaiter(self, token);
    // Queued messages are delivered before the failure, so this rethrows only once the queue is
    // empty.
    if (self->messages.empty()) std::rethrow_exception(self->failure);
    QByteArray bytes = std::move(self->messages.front());
    self->messages.pop_front();
    if (bytes.size() > messageLimit) throw ClientError::response();
    // A parse or decode error fails only this call; the message has already been removed, so the
    // next receive gets the following one.
    co_return Frame::fromJson(json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

QCoro::Task<void> RateSocket::ping(async::CancellationToken token) {
    auto self = d_;
    while (!self->open && !self->stopped) co_await ChangeAwaiter(self, token);
    if (self->stopped) std::rethrow_exception(self->failure);

    // Payloads count up from "1", so each ping waits for its own pong.
    const QByteArray payload = QByteArray::number(++self->pings);
    std::weak_ptr<Impl> weak = self;
    // If its pong has not arrived when pongTimeoutMs runs out, the watchdog closes the connection.
    OwnedTimer watchdog = singleShot(self->options.pongTimeoutMs, [weak, payload] {
        auto impl = weak.lock();
        if (impl && !impl->pongs.count(payload)) impl->cancelWith(goingAway, Texts::neutral(Texts::Errors::keepaliveUnanswered));
    });
    self->socket->ping(payload);
    // The watchdog goes with this frame, on success, failure and cancellation alike.
    while (!self->pongs.count(payload) && !self->stopped) co_await ChangeAwaiter(self, token);
    watchdog.reset();
    // A pong that arrived counts as success even if the stream stopped meanwhile.
    if (self->pongs.erase(payload)) co_return;
    std::rethrow_exception(self->failure);
}

QCoro::Task<void> RateSocket::close() {
    auto self = d_;
    if (self->closed) co_return;
    // This stop discards any queued messages, so a receive after close fails at once.
    self->stop(std::make_exception_ptr(TransportError(goingAway, Texts::neutral(Texts::Errors::connectionCancelled))));
    self->shut(goingAway);
    while (!self->closed) co_await ChangeAwaiter(self, {});
}

// The caller picks the close code; the failure text is always the cancelled text.
void RateSocket::cancel(int code) { d_->cancelWith(code, Texts::neutral(Texts::Errors::connectionCancelled)); }

std::string RateSocket::subprotocol() const { return d_->chosen; }

bool RateSocket::isClosed() const { return d_->closed; }

}  // namespace qv::market
