/*
 * Makes the signed HTTP calls to the market service and keeps the device's enrollment current.
 * post gets an enrollment through ensureEnrollment and sends with it. On a 401 it drops that
 * enrollment and tries exactly once more with a fresh one. ensureEnrollment reuses the stored
 * enrollment until it comes within renewalMargin of expiry, and replays a remembered 429 until its
 * time runs out. Otherwise it has every concurrent caller share one registration task, which runs
 * enroll's challenge-then-enroll exchange. lifetime_ is linked into every wait, so destruction or
 * shutdown cancels all work in flight.
 */
#include "Taldorix/Market/MarketClient.h"

#include <algorithm>
#include <cmath>

#include <QSslConfiguration>
#include <QUrl>

#include "Taldorix/Market/Crypto.h"
#include "Taldorix/Market/HttpExchange.h"
#include "Taldorix/Market/MarketConfig.h"
#include "Taldorix/Market/Signing.h"
#include "Taldorix/Market/TrustedTls.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/RetryDelay.h"

namespace qv::market {
namespace {

// Floors rather than truncates, so 12.7 gives 12 and -0.5 gives -1.
std::int64_t wholeSeconds(double seconds) { return static_cast<std::int64_t>(std::floor(seconds)); }

}  // namespace

MarketClient::MarketClient(DeviceKey key, std::optional<Enrollment> enrollment, MarketAPI::Options options)
    : key_(std::move(key)),
      enrollment_(std::move(enrollment)),
      options_(std::move(options)),
      ssl_(verifyingTls(options_.caFile)) {}

// Cancelling lifetime_ ends every coroutine whose token was linked to it.
MarketClient::~MarketClient() { lifetime_.cancel(); }

void MarketClient::shutdown() { lifetime_.cancel(); }

std::string MarketClient::signature(std::string_view message) const { return crypto::base64(key_.sign(message)); }

QCoro::Task<json::Json> MarketClient::send(std::string path, json::Json body, std::optional<Enrollment> enrollment,
                                           async::CancellationToken token) {
    // Holds the client alive across suspensions; the client must already be owned by a shared_ptr
    // for shared_from_this to work.
    auto self = shared_from_this();
    // Either the caller's token or the client's lifetime cancels this call.
    auto cancel = token.linkedWith(lifetime_);
    cancel.throwIfCancelled();

    const std::string serialized = json::dump(body);
    // The host may carry a port: "host:8443" gives port 8443, and a bare host falls back to 443
    // below.
    const QUrl url(QString::fromStdString("https://" + options_.host + apiPrefix + path), QUrl::StrictMode);
    if (options_.host.empty() || !url.isValid() || url.host().isEmpty()) throw ClientError::endpoint();

    HttpRequest request;
    request.host = url.host();
    request.port = static_cast<quint16>(url.port(443));
    request.target = url.path(QUrl::FullyEncoded).toLatin1();
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"User-Agent", QByteArray::fromStdString("Taldorix-macOS/" + Build::version())}};
    // The signature covers the exact target, time, nonce and serialized body that go on the wire,
    // because the same `serialized` string becomes the body.
    if (enrollment) {
        const std::string time = std::to_string(wholeSeconds(options_.clock()));
        const std::string nonce = MarketAPI::nonce();
        const std::string message = requestMessage(request.target.toStdString(), time, nonce, serialized);
        request.headers.append({"X-Widget-Device", QByteArray::fromStdString(enrollment->deviceID)});
        request.headers.append({"X-Widget-Time", QByteArray::fromStdString(time)});
        request.headers.append({"X-Widget-Nonce", QByteArray::fromStdString(nonce)});
        request.headers.append({"X-Widget-Signature", QByteArray::fromStdString(signature(message))});
    }
    request.body = QByteArray::fromStdString(serialized);

    HttpLimits limits;
    limits.idleMs = options_.idleTimeoutMs;
    limits.wholeMs = options_.resourceTimeoutMs;
    limits.bodyLimit = MarketAPI::answerLimit;
    const HttpAnswer answer = co_await exchange(std::move(request), ssl_, limits, cancel);

    // Any status but 200, including other 2xx codes, becomes an APIError; a Retry-After header is
    // read relative to the injected clock.
    if (answer.status != 200) {
        const auto header = answer.header("Retry-After");
        std::optional<std::string_view> retryAfter;
        if (header) retryAfter = std::string_view(header->constData(), header->size());
        throw APIError(answer.status, path, RetryDelay::seconds(retryAfter, Instant::fromUnix(options_.clock())));
    }

    json::Json envelope = json::parse(std::string_view(answer.body.constData(), answer.body.size()));
    json::requireObject(envelope, "envelope");
    auto data = envelope.find("data");
    if (data == envelope.end()) throw DecodeError("member \"data\": missing");
    // A "data" member of any type is accepted here; the caller's fromJson checks its shape.
    co_return std::move(*data);
}

QCoro::Task<json::Json> MarketClient::post(std::string path, json::Json body, async::CancellationToken token) {
    auto self = shared_from_this();
    Enrollment current = co_await ensureEnrollment(token);
    // Kept so the retry path can tell whether the enrollment it drops is still the one this call
    // used.
    const std::string usedDevice = current.deviceID;
    std::optional<json::Json> answer;
    // No co_await may sit in a handler, so the retry comes after the try block.
    try {
        // `path` and `body` are copied, not moved, because the retry below still needs them.
        answer = co_await send(path, body, std::move(current), token);
    } catch (const APIError& error) {
        // Only a 401 falls through to the retry; every other failure propagates unchanged.
        if (error.status() != 401) throw;
    }
    if (answer) co_return std::move(*answer);

    // The grant was refused: drop it, unless another call has replaced it meanwhile.
    if (enrollment_ && enrollment_->deviceID == usedDevice) enrollment_.reset();
    // The second attempt is final: a second 401 or any other error propagates.
    Enrollment fresh = co_await ensureEnrollment(token);
    co_return co_await send(std::move(path), std::move(body), std::move(fresh), std::move(token));
}

QCoro::Task<Enrollment> MarketClient::ensureEnrollment(async::CancellationToken token) {
    auto self = shared_from_this();
    const double now = options_.clock();
    // Reuse needs now plus the margin to stay below expiry. With now 1000.4 (floored to 1000) and
    // expiresAt 5000, 4600 < 5000 reuses it; with expiresAt 4600 it renews.
    if (enrollment_ && static_cast<double>(wholeSeconds(now)) + renewalMargin < static_cast<double>(enrollment_->expiresAt))
        co_return Enrollment(*enrollment_);  // a copy: QCoro 0.8 moves from an lvalue co_returned
    // After a 429 from registration, callers fail at once until the stored time passes instead of
    // calling the service again.
    if (registrationFailure_ && registrationFailure_->until > now) {
        const APIError& stored = registrationFailure_->error;
        // The rethrown delay is the time still left, clamped again by APIError.
        throw APIError(stored.status(), stored.path(), registrationFailure_->until - now);
    }
    // One registration at a time; every caller meanwhile joins it.
    if (!registering_.valid() || registering_.done()) registering_ = async::SharedTask<Enrollment>::start(registration());
    // The local copy keeps the shared task alive even after registration resets registering_.
    auto shared = registering_;
    co_return co_await shared.wait(token.linkedWith(lifetime_));
}

QCoro::Task<Enrollment> MarketClient::registration() {
    auto self = shared_from_this();
    try {
        Enrollment fresh = co_await enroll();
        // On success the enrollment is stored and any remembered 429 is forgotten, so
        // ensureEnrollment reuses the enrollment from then on.
        enrollment_ = fresh;
        registrationFailure_.reset();
        registering_ = {};
        co_return fresh;
    } catch (const APIError& error) {
        registering_ = {};
        // Only a 429 is remembered, for at least one second: a retryAfter of 0 still blocks until
        // now + 1.
        if (error.status() == 429)
            registrationFailure_ = RegistrationFailure{APIError(429, error.path(), error.retryAfter()),
                                                       options_.clock() + std::max(error.retryAfter(), 1.0)};
        throw;
    } catch (...) {
        // Any other failure only clears the shared task, so the next caller starts a new
        // registration.
        registering_ = {};
        throw;
    }
}

QCoro::Task<Enrollment> MarketClient::enroll() {
    auto self = shared_from_this();
    json::Json challengeBody = json::Json::object();
    challengeBody["public_key"] = key_.publicKeyPem();
    // The challenge call is unsigned and uses lifetime_ alone, so one caller's cancellation cannot
    // abort a registration that others share.
    const json::Json challengeData = co_await send("/challenge", std::move(challengeBody), std::nullopt, lifetime_);
    json::requireObject(challengeData, "challenge");
    const std::string challenge = json::requireString(challengeData, "challenge");
    // The challenge must pass isToken before it is signed.
    if (!isToken(challenge)) throw ClientError::identity();

    json::Json enrollBody = json::Json::object();
    enrollBody["challenge"] = challenge;
    enrollBody["signature"] = signature(enrollmentMessage(challenge));
    const json::Json enrollData = co_await send("/enroll", std::move(enrollBody), std::nullopt, lifetime_);
    Enrollment fresh = Enrollment::fromJson(enrollData);
    if (!isToken(fresh.deviceID)) throw ClientError::identity();
    // An enrollment that has already expired by the local clock is refused.
    if (fresh.expiresAt <= wholeSeconds(options_.clock())) throw ClientError::identity();

    // The enrollment is saved to the identity store before it is returned and stored in memory.
    DeviceIdentityStore(options_.directory, options_.legacyRead).saveEnrollment(fresh);
    co_return fresh;
}

}  // namespace qv::market
