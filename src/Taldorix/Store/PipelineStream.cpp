// The stream half of the live pipeline: generations that never overlap, each trying again
// after a back-off until it is cancelled, and the keepalive ping of each connection.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include <QPointer>

#include "Taldorix/Async/Awaiters.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Market/RateSocket.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Store/PipelineState.h"
#include "Taldorix/Texts/StoreTexts.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

using market::RateSocket;
using Socket = std::shared_ptr<RateSocket>;

// Rounds to the nearest millisecond: 25 s becomes 25000 ms, and 0.0004 s becomes 0.
std::chrono::milliseconds milliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

// The default backoffSleep, a plain timer wait that ends early when the token is cancelled.
QCoro::Task<void> timerSleep(int seconds, async::CancellationToken token) {
    co_await async::sleepFor(std::chrono::seconds(seconds), token);
}

// Uses what() for a std::exception and the localised unknown-error text for anything else. It is
// only called with a failure set.
std::string describe(const std::exception_ptr& error, Language language) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return Texts::text(language, Texts::Store::unknownError);
}

// Pings the socket every interval while it lives. A ping without its pong, or being stopped
// in the middle of a wait, cancels the connection, which breaks the pending receive.
QCoro::Task<void> keepalive(Socket socket, async::CancellationToken token, double interval) {
    while (!token.isCancelled()) {
        bool interrupted = false;
        try {
            co_await async::sleepFor(milliseconds(interval), token);
        } catch (const async::Cancelled&) {
            interrupted = true;
        }
        // A cancelled wait counts as a failure too. When the generation ends an attempt, it
        // cancels pinging, and this path then cancels the socket with goingAway.
        bool failed = interrupted;
        if (!interrupted) {
            try {
                co_await socket->ping();
            } catch (...) {
                failed = true;
            }
        }
        if (failed) {
            socket->cancel(RateSocket::goingAway);
            co_return;
        }
    }
}

// One generation: it starts once the previous one has closed its socket, and it ends only
// when cancelled, at its gate, or when no market client can be made.
QCoro::Task<bool> generation(QPointer<AppStore> store, std::shared_ptr<LivePipeline::State> d,
                             async::SharedTask<bool> previous, Preferences settings,
                             async::CancellationToken token) {
    // The zero wait lets reconnect() return and store this generation in d->generation before the
    // body runs.
    co_await async::sleepFor(std::chrono::milliseconds(0), {});  // after reconnect() has returned
    // The previous generation's result and exceptions are ignored; only the order matters. That
    // generation closes its socket before it finishes, so two sockets never overlap.
    if (previous.valid()) {
        try {
            co_await previous.wait();
        } catch (...) {
        }
    }
    // Checked again after the wait, because the store, the token or the store's state may have
    // changed meanwhile.
    if (!store || token.isCancelled() || !store->reachable() || store->suspended()) co_return false;
    // The market client is made lazily. A throw puts its message in the status, and a null client
    // ends the generation silently.
    if (!store->api()) {
        std::unique_ptr<market::MarketAPI> made;
        try {
            made = store->makeMarketAPI();
        } catch (const std::exception& error) {
            store->setStatus(error.what());
            co_return false;
        }
        if (!made) co_return false;
        store->setApi(std::move(made));
    }
    if (token.isCancelled()) co_return false;

    // The back-off starts at 1 s and goes back to 1 s after each applied frame, so only
    // consecutive failed attempts make it grow.
    double backoff = LivePipeline::firstBackoff;
    while (true) {
        std::exception_ptr failure;
        Socket socket;
        // A per-attempt token under the stream token, cancelled at the end of each attempt so that
        // only that connection's keepalive stops.
        async::CancellationToken pinging = token.child();
        try {
            socket = co_await store->api()->socket(settings, token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (socket) {
            // The keepalive task is not awaited; it runs alongside the receive loop below.
            keepalive(socket, pinging, d->options.keepaliveSeconds);
            while (store && !token.isCancelled()) {
                std::optional<Frame> frame;
                try {
                    frame.emplace(co_await socket->receive(token));
                } catch (...) {
                    failure = std::current_exception();
                    break;
                }
                if (!store) break;
                // A frame that arrives after cancellation is not applied.
                if (token.isCancelled()) {
                    failure = std::make_exception_ptr(async::Cancelled());
                    break;
                }
                try {
                    store->apply(*frame, settings);
                } catch (...) {
                    failure = std::current_exception();
                    break;
                }
                store->setConnected(true);
                store->setStatus("");
                backoff = LivePipeline::firstBackoff;
            }
        }

        // Example: with a back-off of 4 and an APIError asking for 10 s, the delay is 10. With no
        // failure, for instance a null socket, the delay is the back-off itself.
        const double delay = failure ? LivePipeline::failureDelay(backoff, failure) : backoff;
        if (failure && store && !token.isCancelled()) {
            const auto language = store->preferences().language;
            store->setStatus(Texts::format(language, Texts::Store::reconnecting, {describe(failure, language)}));
        }
        // The keepalive is stopped before the socket is closed. The close is awaited, so the next
        // generation, which waits for this one, starts only afterwards.
        pinging.cancel();
        if (socket) co_await socket->close();
        if (!store) co_return false;
        store->setConnected(false);
        if (token.isCancelled()) co_return false;

        bool interrupted = false;
        try {
            // sleepSeconds turns a delay of 10 into 10 s, 0.4 into 1 s, and 5000 into 3600 s.
            co_await d->options.backoffSleep(LivePipeline::sleepSeconds(delay), token);
        } catch (const async::Cancelled&) {
            interrupted = true;
        }
        if (interrupted || token.isCancelled() || !store) co_return false;
        // Example: a delay of 10 gives a back-off of 20, 40 gives 60, 120 is kept at 120, and 5000
        // is clamped to 3600 and kept. Plain failures run 1, 2, 4 … 32, 60, 60.
        backoff = LivePipeline::nextBackoff(std::clamp(delay, 1.0, LivePipeline::longestWait));
    }
}

}  // namespace

LivePipeline::LivePipeline() : LivePipeline(Options()) {}

// Options without a backoffSleep fall back to timerSleep.
LivePipeline::LivePipeline(Options options) : d_(std::make_shared<State>()) {
    if (!options.backoffSleep) options.backoffSleep = timerSleep;
    d_->options = std::move(options);
}

// Running tasks hold d_ through their own shared_ptr, so the state outlives the pipeline.
// Cancelling the lifetime token is what tells them to end.
LivePipeline::~LivePipeline() { d_->lifetime.cancel(); }

// The order matters. The old generation is taken before it is replaced, so the new one can wait
// for it. The old stream token is cancelled so the old generation ends. The new token is a fresh
// child of the lifetime token.
void LivePipeline::reconnect(AppStore& store) {
    store.setConnected(false);
    auto previous = d_->generation;
    d_->stream.cancel();
    d_->stream = d_->lifetime.child();
    d_->generation = async::SharedTask<bool>::start(
        generation(QPointer<AppStore>(&store), d_, std::move(previous), store.preferences(), d_->stream));
}

void LivePipeline::cancelStream() { d_->stream.cancel(); }

// Example: a back-off of 4 with retryAfter 10 gives 10, and with retryAfter 2 gives 4. A null or
// non-API error gives the back-off unchanged.
double LivePipeline::failureDelay(double backoff, const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const market::APIError& e) {
        return std::max(backoff, e.retryAfter());
    } catch (...) {
    }
    return backoff;
}

int LivePipeline::sleepSeconds(double delay) {
    // A NaN or infinite delay becomes 1 s. The cast then truncates, so 2.9 sleeps 2.
    if (!std::isfinite(delay)) delay = firstBackoff;
    return static_cast<int>(std::clamp(delay, 1.0, longestWait));
}

// Examples: 1 → 2, 40 → 60, 60 → 60, 90 → 90.
double LivePipeline::nextBackoff(double delay) { return delay > backoffCap ? delay : std::min(delay * 2, backoffCap); }

}  // namespace qv
