// The cost of one market call against the local market service, TLS included. Run by hand
// (not by ctest):
//   build/tests/Market/market_bench
// "Repeated" is a call of a client that has called before; "FirstOfAClient" builds a client
// (identity read from its folder) and makes its first call. CPU is the whole process's (the
// network layer may run on threads of its own), not the service's.

#include <benchmark/benchmark.h>

#include "Market/TestSupport.h"
#include "Taldorix/Market/MarketAPI.h"

namespace {

using qv::market::MarketAPI;

QCoro::Task<qv::market::Prices> prices(MarketAPI& api) { return api.prices("vantiro", {"usd-irt", "gold-18k"}); }

struct Service {
    std::unique_ptr<qv::test::MarketSim> sim = qv::test::MarketSim::launch();
    qv::test::TempFolder home;
    MarketAPI::Options options() const { return sim->options(home.path() / "Taldorix"); }
};

void BM_PricesCallRepeated(benchmark::State& state) {
    Service service;
    MarketAPI api(service.options());
    qv::test::run(prices(api));  // enrollment and the first connection
    for (auto _ : state) benchmark::DoNotOptimize(qv::test::run(prices(api)));
}
BENCHMARK(BM_PricesCallRepeated)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PricesCallFirstOfAClient(benchmark::State& state) {
    Service service;
    {
        MarketAPI enrolling(service.options());
        qv::test::run(prices(enrolling));
    }
    for (auto _ : state) {
        MarketAPI api(service.options());
        benchmark::DoNotOptimize(qv::test::run(prices(api)));
    }
}
BENCHMARK(BM_PricesCallFirstOfAClient)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
