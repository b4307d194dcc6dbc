#pragma once

// Waits that QCoro lacks: they end early, with `Cancelled`, when their token is cancelled.

#include <chrono>

#include <QCoroTask>

#include "Taldorix/Async/CancellationToken.h"

class QNetworkReply;

namespace qv::async {

// Waits `duration` on the current thread's event loop; throws Cancelled as soon as `token`
// is cancelled (also when it already is).
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token);

// Waits until `reply` has finished (or is destroyed). Cancelling `token` aborts the reply,
// and the wait then throws Cancelled.
QCoro::Task<void> finished(QNetworkReply* reply, CancellationToken token);

}  // namespace qv::async
