#include "Taldorix/Market/MarketClient.h"

#include <algorithm>
#include <cmath>

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include "Taldorix/Async/Awaiters.h"
#include "Taldorix/Market/Crypto.h"
#include "Taldorix/Market/MarketConfig.h"
#include "Taldorix/Market/Signing.h"
#include "Taldorix/Market/TrustedTls.h"
#include "Taldorix/Texts/ErrorTexts.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/RetryDelay.h"

namespace qv::market {
namespace {

// An ephemeral session keeps no cookies at all.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

std::int64_t wholeSeconds(double seconds) { return static_cast<std::int64_t>(std::floor(seconds)); }

// The body of a reply, gathered as it arrives; a successful answer that passes the limit is
// aborted at once.
struct Collector {
    QByteArray data;
    bool oversized = false;
    bool refused = false;
    bool timedOut = false;
};

bool isSuccess(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

void watch(QNetworkReply* reply, const std::shared_ptr<Collector>& collector) {
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, collector] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || collector->oversized || collector->refused) return;
        if (status.toInt() != 200) {
            // A refusal is complete with its status and headers; its body is never waited for.
            collector->refused = true;
            reply->abort();
            return;
        }
        bool known = false;
        qlonglong length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > MarketAPI::answerLimit) {
            collector->oversized = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, collector] {
        QByteArray chunk = reply->readAll();
        // The body of a failure is never used.
        if (!isSuccess(reply) || collector->oversized) return;
        collector->data += chunk;
        if (collector->data.size() > MarketAPI::answerLimit) {
            collector->oversized = true;
            collector->data.clear();
            reply->abort();
        }
    });
}

// Errors of the connection itself, as opposed to those Qt derives from an HTTP status.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    int code = static_cast<int>(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure ||
           error == QNetworkReply::ProtocolUnknownError;
}

}  // namespace

MarketClient::MarketClient(DeviceKey key, std::optional<Enrollment> enrollment, MarketAPI::Options options)
    : key_(std::move(key)),
      enrollment_(std::move(enrollment)),
      options_(std::move(options)),
      ssl_(verifyingTls(options_.caFile)),
      network_(new QNetworkAccessManager) {
    network_->setCookieJar(new NoCookies(network_));
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    network_->setStrictTransportSecurityEnabled(false);
    network_->setCache(nullptr);
}

MarketClient::~MarketClient() {
    lifetime_.cancel();
    // The last owner may be a call finishing inside one of the manager's own signals.
    network_->deleteLater();
}

void MarketClient::shutdown() { lifetime_.cancel(); }

std::string MarketClient::signature(std::string_view message) const { return crypto::base64(key_.sign(message)); }

QCoro::Task<json::Json> MarketClient::send(std::string path, json::Json body, std::optional<Enrollment> enrollment,
                                           async::CancellationToken token) {
    auto self = shared_from_this();
    auto cancel = token.linkedWith(lifetime_);
    cancel.throwIfCancelled();

    const std::string serialized = json::dump(body);
    const QUrl url(QString::fromStdString("https://" + options_.host + apiPrefix + path), QUrl::StrictMode);
    if (options_.host.empty() || !url.isValid() || url.host().isEmpty()) throw ClientError::endpoint();

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setSslConfiguration(ssl_);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", QByteArray::fromStdString("Taldorix-macOS/" + Build::version()));

    if (enrollment) {
        const std::string time = std::to_string(wholeSeconds(options_.clock()));
        const std::string nonce = MarketAPI::nonce();
        const std::string message =
            requestMessage(url.path(QUrl::FullyEncoded).toStdString(), time, nonce, serialized);
        request.setRawHeader("X-Widget-Device", QByteArray::fromStdString(enrollment->deviceID));
        request.setRawHeader("X-Widget-Time", QByteArray::fromStdString(time));
        request.setRawHeader("X-Widget-Nonce", QByteArray::fromStdString(nonce));
        request.setRawHeader("X-Widget-Signature", QByteArray::fromStdString(signature(message)));
    }

    QNetworkReply* reply = network_->post(request, QByteArray::fromStdString(serialized));
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) {
        r->disconnect();
        r->deleteLater();
    });
    auto collector = std::make_shared<Collector>();
    watch(reply, collector);
    // Both limits are stated deadlines, so precise timers (a coarse one may end a call 5 %
    // early): the whole call, and the wait for the next bytes, restarted whenever some move.
    auto expire = [reply, collector] {
        collector->timedOut = true;
        reply->abort();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, reply, expire);
    deadline.start(options_.resourceTimeoutMs);
    QTimer idle;
    idle.setSingleShot(true);
    idle.setTimerType(Qt::PreciseTimer);
    idle.setInterval(options_.idleTimeoutMs);
    QObject::connect(&idle, &QTimer::timeout, reply, expire);
    const auto moved = [&idle] { idle.start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, moved);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, moved);
    idle.start();

    co_await async::finished(reply, cancel);
    deadline.stop();
    idle.stop();

    if (collector->oversized) throw ClientError::response();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    // Cancellation and the aborts above are accounted for: what else was cancelled is the
    // idle time-out, before the answer or in the middle of its body.
    const bool answerExpected = !status.isValid() || status.toInt() == 200;
    if (collector->timedOut || (error == QNetworkReply::OperationCanceledError && answerExpected))
        throw TransportError(QNetworkReply::TimeoutError, Texts::neutral(Texts::Errors::requestTimedOut));
    if (isTransportFailure(error) && (!status.isValid() || status.toInt() == 200))
        throw TransportError(static_cast<int>(error), reply->errorString().toStdString());
    if (!status.isValid()) {
        if (error != QNetworkReply::NoError)
            throw TransportError(static_cast<int>(error), reply->errorString().toStdString());
        throw ClientError::response();
    }

    if (status.toInt() != 200) {
        const QByteArray header = reply->rawHeader("Retry-After");
        std::optional<std::string_view> retryAfter;
        if (reply->hasRawHeader("Retry-After")) retryAfter = std::string_view(header.constData(), header.size());
        throw APIError(status.toInt(), path, RetryDelay::seconds(retryAfter, Instant::fromUnix(options_.clock())));
    }

    collector->data += reply->readAll();
    if (collector->data.size() > MarketAPI::answerLimit) throw ClientError::response();
    json::Json envelope = json::parse(std::string_view(collector->data.constData(), collector->data.size()));
    json::requireObject(envelope, "envelope");
    auto data = envelope.find("data");
    if (data == envelope.end()) throw DecodeError("member \"data\": missing");
    co_return std::move(*data);
}

QCoro::Task<json::Json> MarketClient::post(std::string path, json::Json body, async::CancellationToken token) {
    auto self = shared_from_this();
    Enrollment current = co_await ensureEnrollment(token);
    const std::string usedDevice = current.deviceID;
    std::optional<json::Json> answer;
    // No co_await may sit in a handler, so the retry comes after the try block.
    try {
        answer = co_await send(path, body, std::move(current), token);
    } catch (const APIError& error) {
        if (error.status() != 401) throw;
    }
    if (answer) co_return std::move(*answer);

    // The grant was refused: drop it, unless another call has replaced it meanwhile.
    if (enrollment_ && enrollment_->deviceID == usedDevice) enrollment_.reset();
    Enrollment fresh = co_await ensureEnrollment(token);
    co_return co_await send(std::move(path), std::move(body), std::move(fresh), std::move(token));
}

QCoro::Task<Enrollment> MarketClient::ensureEnrollment(async::CancellationToken token) {
    auto self = shared_from_this();
    const double now = options_.clock();
    if (enrollment_ && static_cast<double>(wholeSeconds(now)) + renewalMargin < static_cast<double>(enrollment_->expiresAt))
        co_return Enrollment(*enrollment_);  // a copy: QCoro 0.8 moves from an lvalue co_returned
    if (registrationFailure_ && registrationFailure_->until > now) {
        const APIError& stored = registrationFailure_->error;
        throw APIError(stored.status(), stored.path(), registrationFailure_->until - now);
    }
    // One registration at a time; every caller meanwhile joins it.
    if (!registering_.valid() || registering_.done()) registering_ = async::SharedTask<Enrollment>::start(registration());
    auto shared = registering_;
    co_return co_await shared.wait(token.linkedWith(lifetime_));
}

QCoro::Task<Enrollment> MarketClient::registration() {
    auto self = shared_from_this();
    try {
        Enrollment fresh = co_await enroll();
        enrollment_ = fresh;
        registrationFailure_.reset();
        registering_ = {};
        co_return fresh;
    } catch (const APIError& error) {
        registering_ = {};
        if (error.status() == 429)
            registrationFailure_ = RegistrationFailure{APIError(429, error.path(), error.retryAfter()),
                                                       options_.clock() + std::max(error.retryAfter(), 1.0)};
        throw;
    } catch (...) {
        registering_ = {};
        throw;
    }
}

QCoro::Task<Enrollment> MarketClient::enroll() {
    auto self = shared_from_this();
    json::Json challengeBody = json::Json::object();
    challengeBody["public_key"] = key_.publicKeyPem();
    const json::Json challengeData = co_await send("/challenge", std::move(challengeBody), std::nullopt, lifetime_);
    json::requireObject(challengeData, "challenge");
    const std::string challenge = json::requireString(challengeData, "challenge");
    if (!isToken(challenge)) throw ClientError::identity();

    json::Json enrollBody = json::Json::object();
    enrollBody["challenge"] = challenge;
    enrollBody["signature"] = signature(enrollmentMessage(challenge));
    const json::Json enrollData = co_await send("/enroll", std::move(enrollBody), std::nullopt, lifetime_);
    Enrollment fresh = Enrollment::fromJson(enrollData);
    if (!isToken(fresh.deviceID)) throw ClientError::identity();
    if (fresh.expiresAt <= wholeSeconds(options_.clock())) throw ClientError::identity();

    DeviceIdentityStore(options_.directory, options_.legacyRead).saveEnrollment(fresh);
    co_return fresh;
}

}  // namespace qv::market
