/*
 * Turns a timer and a network reply into waits a coroutine can co_await, which a CancellationToken
 * can cut short. Each awaiter parks its coroutine handle in a shared Wake that the Qt signal or
 * the cancel callback triggers. await_resume then drops the cancel registration, undoes its timer
 * or connections, and throws when the token was cancelled, so a cancelled wait ends in an
 * exception.
 */
#include "Taldorix/Async/Awaiters.h"

#include <coroutine>
#include <memory>

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include "Taldorix/Async/Wake.h"

namespace qv::async {
namespace {

class SleepAwaiter {
public:
    SleepAwaiter(std::chrono::milliseconds duration, CancellationToken token)
        : duration_(duration), token_(std::move(token)) {}

    // An already cancelled token skips suspension: await_resume throws at once and no timer is
    // made.
    bool await_ready() const { return token_.isCancelled(); }

    void await_suspend(std::coroutine_handle<> handle) {
        wake_ = std::make_shared<Wake>();
        wake_->handle = handle;
        // The timer has no parent and is freed by deleteLater in await_resume.
        timer_ = new QTimer;
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        auto wake = wake_;
        QObject::connect(timer_, &QTimer::timeout, [wake] { wake->fire(); });
        // Negative durations are clamped to zero.
        timer_->start(duration_.count() > 0 ? duration_ : std::chrono::milliseconds(0));
        // Both lambdas copy the shared Wake, so each keeps it alive on its own.
        registration_ = token_.onCancel([wake] { Wake::post(wake); });
    }

    void await_resume() {
        registration_.reset();
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
            timer_ = nullptr;
        }
        token_.throwIfCancelled();
    }

private:
    std::chrono::milliseconds duration_;
    CancellationToken token_;
    std::shared_ptr<Wake> wake_;
    QTimer* timer_ = nullptr;
    CancellationToken::Registration registration_;
};

class ReplyAwaiter {
public:
    ReplyAwaiter(QNetworkReply* reply, CancellationToken token) : reply_(reply), token_(std::move(token)) {}

    // A null or already finished reply needs no wait.
    bool await_ready() const { return !reply_ || reply_->isFinished(); }

    void await_suspend(std::coroutine_handle<> handle) {
        wake_ = std::make_shared<Wake>();
        wake_->handle = handle;
        auto wake = wake_;
        finished_ = QObject::connect(reply_, &QNetworkReply::finished, [wake] { wake->fire(); });
        // A reply deleted before it finishes also resumes the coroutine.
        destroyed_ = QObject::connect(reply_, &QObject::destroyed, [wake] { Wake::post(wake); });
        QPointer<QNetworkReply> reply = reply_.data();
        // Cancellation queues the abort on the reply's thread, and the QPointer is checked again
        // when it runs because the reply may be gone by then; aborting makes the reply finish,
        // which resumes the coroutine.
        registration_ = token_.onCancel([reply] {
            if (reply)
                QMetaObject::invokeMethod(reply, [reply] { if (reply) reply->abort(); }, Qt::QueuedConnection);
        });
    }

    void await_resume() {
        registration_.reset();
        QObject::disconnect(finished_);
        QObject::disconnect(destroyed_);
        token_.throwIfCancelled();
    }

private:
    QPointer<QNetworkReply> reply_;
    CancellationToken token_;
    std::shared_ptr<Wake> wake_;
    QMetaObject::Connection finished_;
    QMetaObject::Connection destroyed_;
    CancellationToken::Registration registration_;
};

}  // namespace

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token) {
    co_await SleepAwaiter(duration, token);
}

QCoro::Task<void> finished(QNetworkReply* reply, CancellationToken token) {
    co_await ReplyAwaiter(reply, token);
}

}  // namespace qv::async
