#pragma once

// A store with the live pipeline against a market service of its own on loopback: the
// platform layers are the store tests' fakes, the clock is the real one or a fake one set to
// the real time, and the back-off waits are recorded and shortened.

#include <memory>
#include <string>
#include <vector>

#include "Market/TestSupport.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Store/LivePipeline.h"

namespace qv::live {

class LiveHarness {
public:
    enum class Time { real, fake };
    struct Options {
        Time time = Time::real;
        double keepaliveSeconds = LivePipeline::keepaliveInterval;
        int pongTimeoutMs = 10000;
        // Each back-off second lasts this many real milliseconds; 0 holds every wait until
        // the generation is cancelled.
        int msPerSecond = 10;
    };

    LiveHarness();
    explicit LiveHarness(Options options);
    ~LiveHarness();

    std::unique_ptr<test::MarketSim> sim;
    testsupport::StoreHarness base;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<FakeClock> fakeClock;  // with Time::fake
    std::shared_ptr<std::vector<int>> waits = std::make_shared<std::vector<int>>();
    std::shared_ptr<LivePipeline> pipeline;  // of the store made last

    // English texts, the source "vantiro" and three watched assets unless told otherwise.
    static Preferences settings();
    AppStore& make(const Preferences& preferences = settings());
    AppStore& store() { return *store_; }

    // The stream settings of the service (see market-sim's StreamService).
    void stream(const json::Json& settings);
    void faults(const json::Json& rules);
    json::Json streamStats();
    json::Json sessions() { return streamStats()["sessions"]; }

    bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) { return test::spinUntil(done, timeoutMs); }
    // Moves the fake clock in steps of one tick, letting network answers arrive meanwhile.
    void advance(double seconds);
    // Waits until neither poll is in flight, however long the answers take.
    bool pollsSettled(int timeoutMs = 20000);

private:
    Options options_;
    std::unique_ptr<AppStore> store_;
};

}  // namespace qv::live
