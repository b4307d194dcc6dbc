// Quote loading against the local market service: a real answer, answers the model must
// refuse as a whole, failing and stalling services, and two loads whose answers cross.

#include <gtest/gtest.h>

#include <QDateTime>

#include "Market/TestSupport.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Converter/ConverterModel.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

using json::Json;

// Builds a /prices body with one item per pair, each stamped with the current time in ISO 8601,
// and an empty catalog.
std::string answer(const std::vector<std::pair<std::string, double>>& items) {
    Json list = Json::array();
    const std::string at = iso8601::format(Instant::fromUnix(QDateTime::currentSecsSinceEpoch()), true);
    for (const auto& [id, price] : items) list.push_back({{"id", id}, {"price", price}, {"observed_at", at}});
    return json::dump(Json{{"data", {{"items", list}, {"catalog", nullptr}}}});
}

// The simulator is shared across tests, so reset clears earlier faults and counts. The store's
// client points at the simulator with short timeouts, so the 6000 ms stall below fails inside the
// test.
struct SimHarness {
    test::MarketSim& sim = test::MarketSim::shared();
    testsupport::StoreHarness store;
    testsupport::TempFolder identity;

    SimHarness() {
        sim.reset();
        store.make();
        market::MarketAPI::Options options = sim.options(identity.path() / "Taldorix");
        options.idleTimeoutMs = 1500;
        options.resourceTimeoutMs = 3000;
        store.store().setApi(std::make_unique<market::MarketAPI>(options));
    }
    ConverterStoreView view() { return ConverterStoreView::of(store.store(), Resources::catalog()); }
    void faults(Json rules) { sim.setFaults(Json{{"rules", std::move(rules)}}); }
};

// Prices in the map's key order, with -1 for a rate without a price.
std::vector<double> prices(const std::map<std::string, Rate>& rates) {
    std::vector<double> out;
    for (const auto& [id, rate] : rates) out.push_back(rate.price.value_or(-1));
    return out;
}

TEST(ConverterFromMarketSim, AppliesAGoodAnswerAndRefusesBadOnesWhole) {
    SimHarness h;
    ConverterModel model({}, "tgju");
    // The first load succeeds, so the rates from this point on are what each refused answer must
    // leave untouched.
    test::run(model.load("gold-ounce", "irt", "tgju", h.view()));
    EXPECT_FALSE(model.failed());
    ASSERT_EQ(model.rates().size(), 2u);
    EXPECT_GT(model.rates().at("gold-ounce").price.value_or(0), 0);
    EXPECT_GT(model.rates().at("usd-irt").price.value_or(0), 0);
    const auto held = model.rates();

    struct Case {
        const char* name;
        Json rule;
    };
    // Each rule applies once to /prices. The stalled reply takes 6000 ms, past the 3000 ms
    // resource timeout.
    const std::vector<Case> refused{
        {"repeated id", {{"body", answer({{"usd-irt", 95000}, {"usd-irt", 96000}})}}},
        {"unrequested id", {{"body", answer({{"usd-irt", 95000}, {"eur-irt", 100000}})}}},
        {"too many requests", {{"status", 429}, {"retry_after", "30"}}},
        {"server error", {{"status", 500}}},
        {"malformed quote", {{"malformed", true}}},
        {"stalled service", {{"delay_ms", 6000}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Json rule = c.rule;
        rule["path"] = "/prices";
        rule["times"] = 1;
        h.faults(Json::array({rule}));
        test::run(model.load("gold-ounce", "irt", "tgju", h.view()));
        EXPECT_TRUE(model.failed());
        EXPECT_FALSE(model.loading());
        // A refused answer changes no rate at all, not even the ones it carried correctly.
        EXPECT_EQ(model.rates(), held) << "nothing of a refused answer is applied";
    }

    // Unusable prices are the window's to refuse (as "unavailable"); the answer itself stands.
    h.faults(Json::array({{{"path", "/prices"}, {"times", 1}, {"body", answer({{"gold-ounce", -5}, {"usd-irt", 0}})}}}));
    // A negative and a zero price are taken as they came; the model does not fail.
    test::run(model.load("gold-ounce", "irt", "tgju", h.view()));
    EXPECT_FALSE(model.failed());
    EXPECT_EQ(prices(model.rates()), (std::vector<double>{-5, 0}));
}

TEST(ConverterFromMarketSim, AnOlderAnswerArrivingLastNeverReplacesTheNewerOne) {
    SimHarness h;
    ConverterModel model({}, "vantiro");
    // This first load happens before the faults are set, so it consumes none of them.
    test::run(model.load("usd-irt", "irt", "vantiro", h.view()));  // enrolled before the race
    // The first faulted request answers 111 after 1200 ms, under the 1500 ms idle timeout. The
    // second answers 222 at once, so the older answer arrives last.
    h.faults(Json::array({{{"path", "/prices"}, {"times", 1}, {"delay_ms", 1200}, {"body", answer({{"usd-irt", 111}})}},
                          {{"path", "/prices"}, {"times", 1}, {"body", answer({{"usd-irt", 222}})}}}));
    std::vector<QCoro::Task<void>> loads;
    loads.push_back(model.load("usd-irt", "irt", "vantiro", h.view()));
    loads.push_back(model.load("usd-irt", "irt", "vantiro", h.view()));
    ASSERT_TRUE(test::spinUntil([&] { return !model.loading(); }, 10000));
    EXPECT_EQ(prices(model.rates()), std::vector<double>{222});
    // Running both tasks to completion gives no errors, and the late 111 still does not replace
    // 222.
    for (const auto& outcome : test::runAll(std::move(loads))) EXPECT_FALSE(outcome->error);
    EXPECT_EQ(prices(model.rates()), std::vector<double>{222}) << "the older answer came last and was dropped";
    EXPECT_FALSE(model.failed());
    // Three requests: the enrolling load and the two racing loads.
    EXPECT_EQ(h.sim.count("/prices"), 3);
}

TEST(ConverterFromMarketSim, AStoreWithoutAClientFailsWithoutAsking) {
    // No client is set on this store, so the load must fail without sending a request.
    testsupport::StoreHarness store;
    store.make();
    ConverterModel model({}, "vantiro");
    test::run(model.load("usd-irt", "irt", "vantiro", ConverterStoreView::of(store.store(), Resources::catalog())));
    EXPECT_TRUE(model.failed());
    EXPECT_FALSE(model.loading());
}

}  // namespace
}  // namespace qv
