// The cost of the store's two hot paths: a tick with nothing to do (25 a second, all day)
// and a six-asset price frame that moves every asset, with every fan-out switched on; the
// argument says whether each frame also crosses a limit of all six (six notifications).
// And how often the store's timer wakes while an announcement shows, holds and fades.

#include <benchmark/benchmark.h>

#include "Store/StoreSupport.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

// Takes notifications and forgets them, so a long run does not pile them up.
class DiscardingNotifications final : public Notifications {
public:
    void setCategories(std::vector<NotificationCategory>) override {}
    void requestAuthorization() override {}
    void post(const NotificationRequest&, Done) override { ++posts; }
    std::vector<std::string> delivered() const override { return {}; }
    void remove(const std::vector<std::string>&) override {}
    void setResponseHandler(ResponseHandler) override {}
    long posts = 0;
};

std::unique_ptr<AppStore> makeStore(StoreHarness& h, const Preferences& p,
                                    std::shared_ptr<Notifications> notifications = nullptr) {
    StoreEnvironment env = h.environment();
    env.pipeline = nullptr;  // the pipeline's own checks are not the store's
    if (notifications) env.notifications = std::move(notifications);
    AppStore::Options options;
    options.preferences = std::make_shared<const Preferences>(p);
    auto store = std::make_unique<AppStore>(std::move(env), std::move(options));
    store->start();
    return store;
}

void idleTick(benchmark::State& state) {
    StoreHarness h;
    auto store = makeStore(h, Preferences());
    // Ticks inside one second, with no animation, no chime and nothing due.
    const Instant second = Instant::fromUnix(std::floor(h.clock->now().seconds) + 10);
    store->tick(second);
    int k = 0;
    for (auto _ : state) {
        store->tick(second + 0.04 * (k++ % 25));
    }
    benchmark::DoNotOptimize(store->now());
}
BENCHMARK(idleTick);

void applySixAssetFrame(benchmark::State& state) {
    StoreHarness h;
    const std::vector<std::string> ids = {"usd-irt", "eur-irt", "aed-irt", "gold-18k", "coin-emami", "tether"};
    Preferences p;
    p.assets = ids;
    p.alerts = true;
    p.changeSound = true;
    p.language = Language::persian;
    const bool crossing = state.range(0) != 0;
    for (const auto& id : ids) p.thresholds[id] = crossing ? Threshold{1000, 995} : Threshold{1e9, 1};
    auto notifications = std::make_shared<DiscardingNotifications>();
    PrivateFiles::write("", h.appFolder() / ".verify-live-prices");
    auto store = makeStore(h, p, notifications);

    // Every frame moves all six, one second after the last.
    const std::size_t count = static_cast<std::size_t>(state.max_iterations) + 2;
    std::vector<Frame> frames;
    frames.reserve(count);
    const Instant t0 = h.clock->now();
    for (std::size_t i = 0; i < count; ++i) {
        const Instant at = t0 + static_cast<double>(i + 1);
        const double price = i % 2 ? 990 : 1010;
        std::vector<Rate> items;
        for (const auto& id : ids)
            items.push_back(id == "tether" ? quoteAt(id, 1.0, at, price) : quoteAt(id, price, at));
        frames.push_back(frameOf(std::move(items)));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        h.clock->set(t0 + static_cast<double>(i + 1));
        store->apply(frames[i], store->preferences());
        ++i;
    }
    state.counters["notifications"] = static_cast<double>(notifications->posts);
}
BENCHMARK(applySixAssetFrame)->Arg(0)->Arg(1)->Iterations(20000);

void announcementShown(benchmark::State& state) {
    StoreHarness h;
    auto store = makeStore(h, Preferences());
    std::size_t fires = 0;
    int shown = 0;
    for (auto _ : state) {
        store->newsPopups().ingest({DesktopNews(std::to_string(shown++), "T", "S", false, std::nullopt)},
                                   h.clock->now());
        const std::size_t before = h.clock->fires();
        h.advance(6.0);  // shown at the next tick, 5 s held, 0.35 s fading
        fires += h.clock->fires() - before;
    }
    state.counters["wakeups per announcement"] = double(fires) / double(state.iterations());
}
BENCHMARK(announcementShown)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv::testsupport
