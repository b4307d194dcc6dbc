// The history model through the real market client against the local market service: the
// service's days, its failures as the client describes them, a stalling answer, and a
// hostile answer that is cleaned before it is held.

#include <gtest/gtest.h>

#include "History/HistorySupport.h"
#include "Market/TestSupport.h"
#include "Taldorix/History/HistoryModel.h"

namespace qv {
namespace {

using historytest::waitFor;

// Reloading the same source, asset and period while the service fails, answers with unreadable
// data or stalls must leave the seven days from the first load in place; only the error text tells
// the reloads apart.
TEST(HistoryFromMarketSim, LoadsTheServicesDaysAndKeepsThemThroughAFailedOrStalledReload) {
    auto& sim = test::MarketSim::shared();
    sim.reset();
    testsupport::TempFolder home;
    auto options = sim.options(home.path() / "Taldorix");
    // Both timeouts are below the 6000 ms delay of the third fault, so that stalled answer ends as
    // a client failure well inside the 20-second wait below.
    options.idleTimeoutMs = 1500;
    options.resourceTimeoutMs = 3000;
    auto api = std::make_unique<market::MarketAPI>(options);
    HistoryModel model;

    // Every call passes the same arguments, so each reload is the same request and keeps the held
    // days while it loads.
    auto refresh = [&] {
        model.refresh(api.get(), "vantiro", "usd-irt", 7);
        EXPECT_TRUE(waitFor([&] { return !model.loading(); }, 20000));
    };
    refresh();
    EXPECT_EQ(model.error(), "");
    EXPECT_EQ(model.summary().samples, 7);
    EXPECT_EQ(model.summary().days.size(), 7u);
    const auto held = model.summary().days;

    struct Fault {
        json::Json rule;
        std::string error;  // empty: the client's own description, not fixed here
    };
    // Only the status fault has a fixed text; the unreadable and stalled answers are checked just
    // for leaving some non-empty error.
    const Fault faults[] = {
        {{{"path", "/history"}, {"status", 500}, {"times", 1}}, "HTTP 500 · /history"},
        {{{"path", "/history"}, {"malformed", true}, {"times", 1}}, ""},
        {{{"path", "/history"}, {"delay_ms", 6000}, {"times", 1}}, ""},
    };
    for (const auto& fault : faults) {
        sim.setFaults({{"rules", json::Json::array({fault.rule})}});
        refresh();
        if (fault.error.empty()) EXPECT_FALSE(model.error().empty());
        else EXPECT_EQ(model.error(), fault.error);
        // The dumped rule names the fault whose reload changed the held days.
        EXPECT_EQ(model.summary().days, held) << fault.rule.dump();
    }
}

// A forced body is cleaned before it is held, and an unknown asset fails with the service's 404
// and leaves nothing held.
TEST(HistoryFromMarketSim, AHostileAnswerIsCleanedAndAnUnknownAssetFails) {
    auto& sim = test::MarketSim::shared();
    sim.reset();
    testsupport::TempFolder home;
    auto api = std::make_unique<market::MarketAPI>(sim.options(home.path() / "Taldorix"));
    HistoryModel model;

    // The 21st has a negative price, the 20th comes twice (90 then 100), one date holds a newline
    // and a formula, and the 22nd has no price. The expected CSV keeps 100 for the 20th, leaves
    // the 21st and 22nd without a price, drops the formula row and runs oldest first.
    const std::string body = R"({"data":{"days":[{"date":"2025-11-21","price":-3},{"date":"2025-11-20","price":90},)"
                             R"({"date":"2025-11-20","price":100},{"date":"x\n=1+1","price":5},{"date":"2025-11-22"}]}})";
    sim.setFaults({{"rules", json::Json::array({{{"path", "/history"}, {"body", body}, {"times", 1}}})}});
    model.refresh(api.get(), "vantiro", "usd-irt", 30);
    ASSERT_TRUE(waitFor([&] { return !model.loading(); }, 20000));
    EXPECT_EQ(model.error(), "");
    EXPECT_EQ(model.summary().csv(), "date,price\n2025-11-20,100.0\n2025-11-21,\n2025-11-22,\n");

    // A new asset is a new request key, so the held days are emptied at once and the failure
    // leaves zero samples.
    model.refresh(api.get(), "vantiro", "no-such-asset", 7);
    ASSERT_TRUE(waitFor([&] { return !model.loading(); }, 20000));
    EXPECT_EQ(model.error(), "HTTP 404 · /history");
    EXPECT_EQ(model.summary().samples, 0);
}

}  // namespace
}  // namespace qv
