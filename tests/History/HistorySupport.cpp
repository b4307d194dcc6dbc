/*
 * Provides a history loader that the test drives by hand: each call is recorded as a shared
 * `LoaderCall`, and the returned coroutine checks it every millisecond until the test answers or
 * fails it. A shared counter tracks live coroutines, so the destructor can fail leftover calls and
 * wait until every coroutine has finished.
 */
#include "History/HistorySupport.h"

#include <chrono>
#include <stdexcept>

#include <QTest>

#include "Taldorix/Async/Awaiters.h"

namespace qv::historytest {
namespace {

QCoro::Task<std::vector<HistoryDay>> waitForAnswer(std::shared_ptr<LoaderCall> call, std::shared_ptr<int> waiting) {
    // Counts this coroutine as waiting from start to finish; the destructor runs on return or
    // throw, so the count drops whichever way it ends.
    struct Count {
        std::shared_ptr<int> waiting;
        explicit Count(std::shared_ptr<int> w) : waiting(std::move(w)) { ++*waiting; }
        ~Count() { --*waiting; }
    } count(std::move(waiting));
    while (!call->settled) co_await async::sleepFor(std::chrono::milliseconds(1), call->token);
    // A failed call surfaces as an exception carrying the text given to `failWith`.
    if (!call->answer) throw std::runtime_error(call->failure);
    co_return *call->answer;
}

}  // namespace

ScriptedLoader::~ScriptedLoader() {
    for (const auto& call : calls)
        if (!call->settled) call->failWith("the test ended before an answer");
    // The counter is captured by value so the check never reads through `this` while waiting.
    waitFor([waiting = waiting_] { return *waiting == 0; }, 5000);
}

HistoryLoader ScriptedLoader::loader() {
    return [this](market::MarketAPI*, std::string source, std::string asset, int days,
                  async::CancellationToken token) {
        auto call = std::make_shared<LoaderCall>();
        call->source = std::move(source);
        call->asset = std::move(asset);
        call->days = days;
        call->token = std::move(token);
        calls.push_back(call);
        return waitForAnswer(call, waiting_);
    };
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) { return QTest::qWaitFor(done, timeoutMs); }

}  // namespace qv::historytest
