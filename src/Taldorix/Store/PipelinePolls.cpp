// The polls of the live pipeline: prices every 30 s (also while the stream is live) and the
// announcements every 30 s, each with at most one request in flight.

#include <algorithm>
#include <optional>

#include <QPointer>

#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Store/PipelineState.h"
#include "Taldorix/Texts/StoreTexts.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

// The service's wish to be left alone, when the error carries one.
std::optional<double> retryAfter(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const market::APIError& e) {
        return e.retryAfter();
    } catch (...) {
    }
    return std::nullopt;
}

// Awaits the price request and keeps its answer only if the store still exists and its source and
// assets still equal the copy the request was made with. A kept answer merges its catalog and
// applies its items as an "update" frame. Any failure that carries a retry wait pushes the next
// poll out. The refreshing flag is cleared at the end on every path that still has a store.
QCoro::Task<void> ratePoll(QPointer<AppStore> store, std::shared_ptr<LivePipeline::State> d,
                           QCoro::Task<market::Prices> request, Preferences settings, async::CancellationToken token) {
    std::exception_ptr failure;
    std::optional<market::Prices> answer;
    try {
        answer.emplace(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    // A request that finished after its token was cancelled is treated as failed, so a poll
    // stopped by cancelPolls never applies late prices. Cancelled is not an APIError, so it does
    // not postpone the next poll.
    if (!failure && token.isCancelled()) failure = std::make_exception_ptr(async::Cancelled());
    // The store is held through a QPointer; once it is destroyed, nothing is touched, not even
    // refreshing.
    if (!store) co_return;

    // An answer for settings that changed meanwhile is dropped whole.
    const Preferences& current = store->preferences();
    // Example: the user switches source while a request is in flight. The answer is dropped,
    // refreshing is still cleared, and the next poll keeps the time pollRates set.
    if (!failure && current.source == settings.source && current.assets == settings.assets) {
        if (answer->catalog) {
            auto merged = LivePipeline::mergeCatalog(store->catalog(), *answer->catalog);
            // setCatalog is called only when the merge actually changed the catalog.
            if (merged != store->catalog()) store->setCatalog(std::move(merged));
        }
        try {
            // apply may throw. Catching the exception here keeps the path to setRefreshing(false)
            // open. Connected and status are reset only after a frame was applied.
            store->apply(Frame("update", settings.source, std::move(answer->items), std::nullopt), settings);
            store->setConnected(true);
            store->setStatus("");
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Example: a retryAfter of 120 s gives now + 120. A retryAfter of 5 s gives now + 30, the
    // usual interval. The unavailable text replaces the status only while the stream is not
    // connected.
    if (auto wait = retryAfter(failure)) {
        d->nextRateRefresh = store->clock().now() + std::max(LivePipeline::pollInterval, *wait);
        if (!store->connected()) store->setStatus(Texts::text(store->preferences().language, Texts::Store::connectionUnavailable));
    }
    store->setRefreshing(false);
}

QCoro::Task<void> newsPoll(QPointer<AppStore> store, std::shared_ptr<LivePipeline::State> d,
                           QCoro::Task<market::NewsResponse> request, async::CancellationToken token) {
    std::exception_ptr failure;
    std::optional<market::NewsResponse> answer;
    try {
        answer.emplace(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && token.isCancelled()) failure = std::make_exception_ptr(async::Cancelled());
    // Announcements are handed over only when the request succeeded, was not cancelled and the
    // store still exists.
    if (!failure && store) store->newsPopups().ingest(answer->items, store->clock().now());
    if (!store) co_return;
    // Only an APIError moves nextNewsPoll. Other failures keep the at + 30 s that pollNews set.
    if (auto wait = retryAfter(failure))
        d->nextNewsPoll = store->clock().now() + std::max(LivePipeline::pollInterval, *wait);
    d->newsFetching = false;
}

}  // namespace

// Skips when the store is unreachable, suspended or already refreshing, when no poll is due yet,
// or when there is no market client. The next due time is set before the request, so the next tick
// cannot start a second one.
void LivePipeline::pollRates(AppStore& store, Instant at) {
    if (!store.reachable() || store.suspended() || store.refreshing() || at < d_->nextRateRefresh || !store.api())
        return;
    store.setRefreshing(true);
    d_->nextRateRefresh = at + pollInterval;
    Preferences settings = store.preferences();
    // Each poll gets a fresh child of the lifetime token, which replaces the previous poll's
    // token. cancelPolls reaches only the latest one.
    d_->refresh = d_->lifetime.child();
    auto request = store.api()->prices(settings, d_->refresh);
    // The returned task is not kept. The coroutine runs on its own and reports back only through
    // the store and the shared state.
    ratePoll(QPointer<AppStore>(&store), d_, std::move(request), std::move(settings), d_->refresh);
}

// Unlike pollRates, a suspended store does not stop the announcements poll.
void LivePipeline::pollNews(AppStore& store, Instant at) {
    if (!store.reachable() || d_->newsFetching || at < d_->nextNewsPoll || !store.api()) return;
    d_->newsFetching = true;
    d_->nextNewsPoll = at + pollInterval;
    d_->news = d_->lifetime.child();
    newsPoll(QPointer<AppStore>(&store), d_, store.api()->announcements(d_->news), d_->news);
}

// The rate time counts only when a rate poll could start, and the news time only when no news poll
// is running. The earlier of the two is returned. Example: while refreshing and fetching news at
// once, the result is distantFuture.
Instant LivePipeline::nextPoll(const AppStore& store) const {
    if (!store.reachable() || !store.api()) return distantFuture;
    Instant next = distantFuture;
    if (!store.suspended() && !store.refreshing()) next = d_->nextRateRefresh;
    if (!d_->newsFetching) next = std::min(next, d_->nextNewsPoll);
    return next;
}

bool LivePipeline::newsFetching() const { return d_->newsFetching; }

// Only the tokens are cancelled. The next due times are left as they were.
void LivePipeline::cancelPolls() {
    d_->refresh.cancel();
    d_->news.cancel();
}

// Example: current [a, b] and answer [b', c] give [a, b', c]. An empty answer, or one with more
// than 100 entries, returns current unchanged. Only the first entry with a matching id is
// replaced.
std::vector<Asset> LivePipeline::mergeCatalog(std::vector<Asset> current, const std::vector<Asset>& answer) {
    if (answer.empty() || answer.size() > catalogLimit) return current;
    for (const auto& entry : answer) {
        auto known = std::find_if(current.begin(), current.end(), [&](const Asset& a) { return a.id == entry.id; });
        if (known != current.end())
            *known = entry;
        else
            current.push_back(entry);
    }
    return current;
}

}  // namespace qv
