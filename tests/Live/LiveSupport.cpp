/*
 * Builds the test store: LiveHarness launches a market simulator and takes its environment from
 * StoreHarness. It then swaps in a shared clock, an updater that records to base.events, a live
 * pipeline whose back-off sleeps are recorded, and a market API factory that points at the
 * simulator. make must run before store(), advance or pollsSettled, and advance needs the fake
 * clock. The destructor shuts the store down before it stops the simulator.
 */
#include "Live/LiveSupport.h"

#include <QDateTime>

#include "Taldorix/Async/Awaiters.h"
#include "Taldorix/Market/MarketAPI.h"

namespace qv::live {
namespace {

// The wait is recorded before the sleep starts, so a test can see it at once. With msPerSecond
// above 0 the sleep is scaled, so 4 s at 10 ms per second lasts 40 ms; otherwise it lasts an hour,
// so in a test it ends only through the token.
QCoro::Task<void> recordedWait(std::shared_ptr<std::vector<int>> waits, int seconds, int msPerSecond,
                               async::CancellationToken token) {
    waits->push_back(seconds);
    const auto real = msPerSecond > 0 ? std::chrono::milliseconds(seconds * msPerSecond) : std::chrono::hours(1);
    co_await async::sleepFor(real, token);
}

// Unix time in seconds, with milliseconds as the fraction.
double realNow() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

}  // namespace

LiveHarness::LiveHarness() : LiveHarness(Options()) {}

LiveHarness::LiveHarness(Options options) : sim(test::MarketSim::launch()), options_(options) {
    if (options.time == Time::fake) {
        // The fake clock starts at the real time, so the quotes the service stamps with real times
        // stay current for the store.
        fakeClock = std::make_shared<FakeClock>(Instant::fromUnix(realNow()));
        clock = fakeClock;
    } else {
        clock = std::make_shared<SystemClock>();
    }
}

LiveHarness::~LiveHarness() {
    if (store_) {
        store_->shutdown();
        store_.reset();
        // The shutdown happens before sim->stop, so the store's connection closes while the
        // service is still there to see it.
        test::spinUntil([] { return false; }, 100);  // let the generation close its socket
    }
    sim->stop();
}

Preferences LiveHarness::settings() {
    Preferences preferences;
    preferences.language = Language::english;
    preferences.source = "vantiro";
    preferences.assets = {"usd-irt", "gold-18k", "tether"};
    return preferences;
}

AppStore& LiveHarness::make(const Preferences& preferences) {
    // The earlier store is shut down before the assignment below destroys it.
    if (store_) store_->shutdown();
    StoreEnvironment env = base.environment();
    env.clock = clock;
    env.updater = std::make_shared<testsupport::RecordingUpdater>(*clock, base.events);
    LivePipeline::Options pipeline;
    pipeline.keepaliveSeconds = options_.keepaliveSeconds;
    // The vector and the rate are captured by value, so the sleep does not refer back to the
    // harness.
    auto waits = this->waits;
    const int msPerSecond = options_.msPerSecond;
    pipeline.backoffSleep = [waits, msPerSecond](int seconds, async::CancellationToken token) {
        return recordedWait(waits, seconds, msPerSecond, std::move(token));
    };
    this->pipeline = std::make_shared<LivePipeline>(pipeline);
    env.pipeline = this->pipeline;
    const auto folder = base.appFolder();
    const int pongTimeoutMs = options_.pongTimeoutMs;
    test::MarketSim* service = sim.get();
    // Each call builds an API from the simulator's options for the app folder, with this harness's
    // pong timeout.
    env.makeMarketAPI = [service, folder, pongTimeoutMs] {
        auto api = service->options(folder);
        api.pongTimeoutMs = pongTimeoutMs;
        return std::make_unique<market::MarketAPI>(api);
    };
    AppStore::Options options;
    options.preferences = std::make_shared<const Preferences>(preferences);
    options.connectServices = false;
    store_ = std::make_unique<AppStore>(std::move(env), std::move(options));
    return *store_;
}

void LiveHarness::stream(const json::Json& settings) { sim->admin("/_sim/stream", settings); }

void LiveHarness::faults(const json::Json& rules) {
    json::Json body;
    body["rules"] = rules;
    sim->setFaults(body);
}

json::Json LiveHarness::streamStats() { return sim->admin("/_sim/stream/stats"); }

void LiveHarness::advance(double seconds) {
    const double step = AppStore::tickInterval;
    for (double moved = 0; moved < seconds; moved += step) {
        // fakeClock is set only with Time::fake. Between steps, the zero-timeout spin gives queued
        // network events a turn.
        fakeClock->advance(std::min(step, seconds - moved));
        test::spinUntil([] { return false; }, 0);
    }
}

bool LiveHarness::pollsSettled(int timeoutMs) {
    // Needs a store from make; true once neither the price refresh nor the news fetch is in
    // flight.
    return waitFor([this] { return !store_->refreshing() && !pipeline->newsFetching(); }, timeoutMs);
}

}  // namespace qv::live
