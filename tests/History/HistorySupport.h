#pragma once

// A scripted history loader: every call waits until the test answers it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Taldorix/History/HistoryModel.h"

namespace qv::historytest {

struct LoaderCall {
    std::string source;
    std::string asset;
    int days = 0;
    bool settled = false;
    std::optional<std::vector<HistoryDay>> answer;
    std::string failure;
    async::CancellationToken token;

    void answerWith(std::vector<HistoryDay> days) {
        answer = std::move(days);
        settled = true;
    }
    void failWith(std::string text) {
        failure = std::move(text);
        settled = true;
    }
};

class ScriptedLoader {
public:
    ScriptedLoader() = default;
    ScriptedLoader(const ScriptedLoader&) = delete;
    ScriptedLoader& operator=(const ScriptedLoader&) = delete;
    // Fails the calls the test left unanswered and waits until their coroutines have ended, so
    // none outlives the test.
    ~ScriptedLoader();

    std::vector<std::shared_ptr<LoaderCall>> calls;
    HistoryLoader loader();

private:
    std::shared_ptr<int> waiting_ = std::make_shared<int>(0);  // calls still waiting for an answer
};

// Spins the event loop until `done` holds (at most `timeoutMs`).
bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace qv::historytest
