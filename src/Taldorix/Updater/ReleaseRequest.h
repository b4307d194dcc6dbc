#pragma once

// The release service's traffic: requests that follow no redirect, keep no cookies or cache,
// trust the system's authorities (and the configured extra one), and end on an idle limit
// and a whole-call limit.

#include <chrono>
#include <cstdint>
#include <string>

#include <QCoroTask>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include "Taldorix/Async/CancellationToken.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace qv::updater {

struct Limits {
    std::chrono::milliseconds idle;
    std::chrono::milliseconds total;
};

// The trust for the release service: the system's authorities plus those in `caFile`.
QSslConfiguration releaseTls(const std::string& caFile);
// A plain GET with no redirects, cookies or cache.
QNetworkRequest releaseRequest(const QUrl& url, const QSslConfiguration& tls, Limits limits);

// Aborts `reply` when `limits.total` passes; `fired` tells whether it did.
class Deadline {
public:
    Deadline(QNetworkReply* reply, Limits limits);
    ~Deadline();
    bool fired() const { return *fired_; }

private:
    std::shared_ptr<bool> fired_;
    QObject* timer_;
};

// Turns a finished reply that got no complete answer into the error the caller throws:
// the time-outs as one "timed out" error, other failures of the connection as they came.
// Returns normally when the reply has an HTTP status and no transport failure.
void throwTransportFailure(QNetworkReply* reply, bool timedOut);

struct ManifestAnswer {
    int status = 0;
    std::string body;      // the body of a 200 answer
    bool oversized = false;  // a 200 answer passed `limit` and was aborted there
};

// GETs the manifest; the body of a 200 answer is read up to `limit` bytes and the reply is
// aborted as soon as it passes it. Throws a market TransportError when no answer came,
// ClientError::response when the answer is not HTTP, Cancelled when `token` is cancelled.
QCoro::Task<ManifestAnswer> fetchManifest(QNetworkAccessManager& network, QUrl url, QSslConfiguration tls,
                                          Limits limits, std::size_t limit, async::CancellationToken token);

}  // namespace qv::updater
