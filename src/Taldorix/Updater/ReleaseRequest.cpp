/*
 * Provides the request setup, time limits and failure sorting shared by release downloads, and
 * fetchManifest, which reads a small body into memory. releaseRequest turns off redirects,
 * caching, cookies and credential reuse, and applies the idle limit and TLS configuration.
 * Deadline adds an overall limit by aborting the reply and recording that it did so.
 * throwTransportFailure turns a finished reply's error into a time-out, a transport error or a
 * response error.
 */
#include "Taldorix/Updater/ReleaseRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "Taldorix/Async/Awaiters.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Market/TrustedTls.h"

namespace qv::updater {

QSslConfiguration releaseTls(const std::string& caFile) { return market::verifyingTls(caFile); }

QNetworkRequest releaseRequest(const QUrl& url, const QSslConfiguration& tls, Limits limits) {
    QNetworkRequest request(url);
    // With manual redirects, a 3xx reply ends as that status, and callers reject it as not 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Qt aborts the transfer when no bytes move for this many milliseconds.
    request.setTransferTimeout(static_cast<int>(limits.idle.count()));
    request.setSslConfiguration(tls);
    return request;
}

Deadline::Deadline(QNetworkReply* reply, Limits limits) : fired_(std::make_shared<bool>(false)) {
    // The timer belongs to the Deadline and is deleted with it, so the overall limit holds only
    // while the caller keeps the Deadline in scope. Using reply as the context drops the
    // connection if the reply is destroyed first.
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, fired = fired_] {
        *fired = true;
        reply->abort();
    });
    // limits.total is passed as a chrono duration.
    timer->start(limits.total);
    timer_ = timer;
}

Deadline::~Deadline() { delete timer_; }

void throwTransportFailure(QNetworkReply* reply, bool timedOut) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    // Our own aborts are accounted for by the caller; a cancel here is the idle time-out.
    if (timedOut || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw market::TransportError(QNetworkReply::TimeoutError, "The request timed out.");
    const int code = static_cast<int>(error);
    // Codes 1 to 199 are Qt's network and proxy errors; protocol failures are counted with them,
    // and 0 is NoError.
    const bool transport = (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure ||
                           error == QNetworkReply::ProtocolUnknownError;
    // No status means no HTTP response arrived: an error becomes a transport error, and a reply
    // that ended cleanly without a status is a response error.
    if (!status.isValid()) {
        if (error != QNetworkReply::NoError)
            throw market::TransportError(code, reply->errorString().toStdString());
        throw market::ClientError::response();
    }
    // A status came, but the body broke off midway.
    if (transport && status.toInt() == 200) throw market::TransportError(code, reply->errorString().toStdString());
}

QCoro::Task<ManifestAnswer> fetchManifest(QNetworkAccessManager& network, QUrl url, QSslConfiguration tls,
                                          Limits limits, std::size_t limit, async::CancellationToken token) {
    token.throwIfCancelled();
    QNetworkReply* reply = network.get(releaseRequest(url, tls, limits));
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) {
        r->disconnect();
        r->deleteLater();
    });
    auto answer = std::make_shared<ManifestAnswer>();
    // Makes the refusal abort happen only once per reply.
    auto refused = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refused] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A refusal is complete with its status; its body is never waited for.
        if (status.isValid() && status.toInt() != 200 && !*refused) {
            *refused = true;
            // The code after the await reads the status again once this abort has ended the reply.
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, answer, limit] {
        // Always read, so the bytes of a refused or oversized body are discarded instead of
        // buffered.
        const QByteArray chunk = reply->readAll();
        if (answer->oversized || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
        answer->body.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        // Once more than limit bytes have arrived, the body is dropped and the reply aborted; for
        // example, limit 65,536 with chunks of 60,000 and 10,000 trips at 70,000.
        if (answer->body.size() > limit) {
            answer->oversized = true;
            answer->body.clear();
            reply->abort();
        }
    });
    Deadline deadline(reply, limits);
    co_await async::finished(reply, token);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Answered before throwTransportFailure, which would report the abort's canceled error as a
    // time-out; the result is status 200, an empty body and oversized set.
    if (answer->oversized) {
        answer->status = 200;
        co_return std::move(*answer);
    }
    // A refusal is returned with its status and no body rather than thrown, so the caller decides
    // what it means.
    if (status.isValid() && status.toInt() != 200) {
        answer->status = status.toInt();
        answer->body.clear();
        co_return std::move(*answer);
    }
    throwTransportFailure(reply, deadline.fired());
    // Whatever readyRead had not yet taken is appended and checked against the same limit.
    const QByteArray rest = reply->readAll();
    answer->body.append(rest.constData(), static_cast<std::size_t>(rest.size()));
    if (answer->body.size() > limit) {
        answer->oversized = true;
        answer->body.clear();
    }
    // The status is valid here, because throwTransportFailure throws when none arrived.
    answer->status = status.toInt();
    co_return std::move(*answer);
}

}  // namespace qv::updater
