#pragma once

// The live pipeline over the market service: one stream generation at a time (a ticket, a
// socket, frames applied until it fails, then a back-off and a new attempt), the keepalive
// ping, and the 30 s price and announcement polls. Everything runs on the main thread; tasks
// hold the store weakly and end quietly once it is gone.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QCoroTask>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Store/PricePipeline.h"

namespace qv {

struct Asset;

class LivePipeline final : public PricePipeline {
public:
    static constexpr double pollInterval = 30;
    static constexpr double keepaliveInterval = 25;
    static constexpr double firstBackoff = 1;
    static constexpr double backoffCap = 60;
    static constexpr double longestWait = 3600;
    static constexpr std::size_t catalogLimit = 100;

    struct Options {
        // The wait between stream attempts, in whole seconds; ends early with Cancelled.
        // Default: a timer. Tests record the waits or shorten them.
        std::function<QCoro::Task<void>(int seconds, async::CancellationToken)> backoffSleep;
        double keepaliveSeconds = keepaliveInterval;
    };

    LivePipeline();
    explicit LivePipeline(Options options);
    ~LivePipeline() override;

    void reconnect(AppStore& store) override;
    void pollRates(AppStore& store, Instant at) override;
    void pollNews(AppStore& store, Instant at) override;
    Instant nextPoll(const AppStore& store) const override;
    void cancelPolls() override;
    void cancelStream() override;

    // Whether an announcements poll is in flight (the price poll shows as the store's
    // `refreshing`).
    bool newsFetching() const;

    // The wait after a failed attempt: the back-off, or an APIError's retryAfter when longer.
    static double failureDelay(double backoff, const std::exception_ptr& error);
    // What is slept for a delay: within 1 ... 3600 s, whole seconds (2.9 sleeps 2).
    static int sleepSeconds(double delay);
    // The back-off after waiting `delay`: doubled up to 60 s; a longer wait is kept.
    static double nextBackoff(double delay);
    // A poll answer's catalog merged into the store's: an entry replaces the first one with
    // its id or is appended; nothing is removed. Only 1 ... 100 entries are taken.
    static std::vector<Asset> mergeCatalog(std::vector<Asset> current, const std::vector<Asset>& answer);

    struct State;

private:
    std::shared_ptr<State> d_;
};

}  // namespace qv
