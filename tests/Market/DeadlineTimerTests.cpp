// Every deadline the client states (the whole-call limit, the wait for the next bytes, the
// stream's opening limit and its pong wait) runs on a precise timer: a coarse one may end it
// up to 5 % early, so a pong at 9.8 s would be refused. The application object sees every
// timer that fires; each deadline is found by its own interval.

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Market/RateSocket.h"
#include "TestSupport.h"
#include "WidgetCore/MarketState.h"

using namespace qv::market;
using qv::json::Json;
using qv::test::MarketSim;
using qv::test::run;
using qv::testsupport::TempFolder;

namespace {

// The interval and type of every QTimer that fires while it exists.
class FiredTimers : public QObject {
public:
    FiredTimers() { QCoreApplication::instance()->installEventFilter(this); }
    ~FiredTimers() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The types of the fired timers with this interval.
    std::vector<Qt::TimerType> withInterval(int ms) const {
        std::vector<Qt::TimerType> types;
        for (const auto& [interval, type] : fired_)
            if (interval == ms) types.push_back(type);
        return types;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            if (auto* timer = qobject_cast<QTimer*>(watched);
                timer && static_cast<QTimerEvent*>(event)->timerId() == timer->timerId())
                fired_.emplace_back(timer->interval(), timer->timerType());
        return false;
    }

private:
    std::vector<std::pair<int, Qt::TimerType>> fired_;
};

}  // namespace

TEST(DeadlineTimers, EveryStatedDeadlineIsPrecise) {
    MarketSim& sim = MarketSim::shared();
    sim.reset();
    TempFolder home;
    const auto folder = home.path() / "Taldorix";
    const std::vector<std::string> assets{"usd-irt"};
    MarketAPI enrolled(sim.options(folder));
    run(enrolled.prices("vantiro", assets));  // the device enrolls beforehand

    // Each deadline gets an interval of its own; the service keeps every answer back longer.
    struct Case {
        const char* name;
        int MarketAPI::Options::*deadline;
        int ms;
        Json stream;
        std::function<QCoro::Task<void>(MarketAPI&)> call;
    };
    const Json silentPrices = {{"path", "/prices"}, {"delay_ms", 3000}};
    const Case cases[] = {
        {"whole call", &MarketAPI::Options::resourceTimeoutMs, 731, Json::object(),
         [&](MarketAPI& api) -> QCoro::Task<void> { co_await api.prices("vantiro", assets); }},
        {"next bytes", &MarketAPI::Options::idleTimeoutMs, 617, Json::object(),
         [&](MarketAPI& api) -> QCoro::Task<void> { co_await api.prices("vantiro", assets); }},
        {"opening handshake", &MarketAPI::Options::socketOpenTimeoutMs, 523, Json{{"handshake_delay_ms", 3000}},
         [&](MarketAPI& api) -> QCoro::Task<void> {
             auto socket = co_await api.socket("vantiro", assets);
             co_await socket->receive();
         }},
        {"pong", &MarketAPI::Options::pongTimeoutMs, 467, Json{{"answer_pings", false}},
         [&](MarketAPI& api) -> QCoro::Task<void> {
             auto socket = co_await api.socket("vantiro", assets);
             co_await socket->ping();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.admin("/_sim/stream", c.stream);
        Json rules;
        rules["rules"] = c.stream.empty() ? Json::array({silentPrices}) : Json::array();
        sim.setFaults(rules);

        auto options = sim.options(folder);
        options.resourceTimeoutMs = options.idleTimeoutMs = options.socketOpenTimeoutMs = options.pongTimeoutMs = 60000;
        options.*c.deadline = c.ms;
        MarketAPI api(options);
        FiredTimers timers;
        EXPECT_THROW(run(c.call(api)), TransportError);
        EXPECT_THAT(timers.withInterval(c.ms), ::testing::AllOf(::testing::Not(::testing::IsEmpty()),
                                                                ::testing::Each(Qt::PreciseTimer)));
    }
    sim.reset();
}
