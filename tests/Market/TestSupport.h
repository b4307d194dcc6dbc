#pragma once

// Running coroutines to completion in tests, and the local market service as a child process.

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include "Support/TempFolder.h"
#include "Taldorix/Market/MarketAPI.h"
#include "WidgetCore/Json.h"

class QProcess;

namespace qv::test {

using testsupport::TempFolder;

template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value.emplace(co_await task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

template <>
struct Outcome<void> {
    std::exception_ptr error;
    bool done = false;
};

inline QCoro::Task<void> collect(QCoro::Task<void> task, std::shared_ptr<Outcome<void>> outcome) {
    try {
        co_await task;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Spins the event loop until `done` holds or `timeoutMs` passes.
template <typename Done>
bool spinUntil(Done done, int timeoutMs = 20000) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(1);
    if (!done()) loop.exec();
    return done();
}

// Starts every task and waits for all; each outcome holds a value or an error.
template <typename T>
std::vector<std::shared_ptr<Outcome<T>>> runAll(std::vector<QCoro::Task<T>> tasks, int timeoutMs = 20000) {
    std::vector<std::shared_ptr<Outcome<T>>> outcomes;
    for (auto& task : tasks) {
        auto outcome = std::make_shared<Outcome<T>>();
        collect(std::move(task), outcome);
        outcomes.push_back(outcome);
    }
    bool finished = spinUntil([&] {
        for (auto& outcome : outcomes)
            if (!outcome->done) return false;
        return true;
    }, timeoutMs);
    if (!finished) throw std::runtime_error("tasks did not finish in time");
    return outcomes;
}

// The task's value, or its error rethrown.
template <typename T>
T run(QCoro::Task<T> task, int timeoutMs = 20000) {
    std::vector<QCoro::Task<T>> tasks;
    tasks.push_back(std::move(task));
    auto outcome = runAll(std::move(tasks), timeoutMs).front();
    if (outcome->error) std::rethrow_exception(outcome->error);
    return std::move(*outcome->value);
}

inline void run(QCoro::Task<void> task, int timeoutMs = 20000) {
    std::vector<QCoro::Task<void>> tasks;
    tasks.push_back(std::move(task));
    auto outcome = runAll(std::move(tasks), timeoutMs).front();
    if (outcome->error) std::rethrow_exception(outcome->error);
}

// The error a task ends with; null when it succeeds.
template <typename T>
std::exception_ptr failure(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The value of header `name` in a request of the service's log; empty when it is absent.
std::string headerValue(const json::Json& request, const std::string& name);

// The market-sim program, started once for the tests that need it (or on its own by a test
// that stops and starts it).
class MarketSim {
public:
    static MarketSim& shared();
    // A service of the caller's own, on a free port.
    static std::unique_ptr<MarketSim> launch();

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& caFile() const { return caFile_; }

    // Client options against this service, with its identity in `directory` and no keychain.
    market::MarketAPI::Options options(const std::filesystem::path& directory) const;

    // The admin calls (reset everything, set faults, read counts and the request log).
    void reset();
    void revoke();
    void setFaults(const json::Json& faults);
    json::Json stats();
    int count(const std::string& path);
    // Any admin call, e.g. "/_sim/stream" with the stream's settings.
    json::Json admin(const std::string& path, const json::Json& body = json::Json::object());

    // Stops the service; `start` brings it back on the same port with the same authority
    // (and none of its memory: devices enroll again).
    void stop();
    void start();
    bool running() const { return process_ != nullptr; }

    ~MarketSim();

private:
    MarketSim();

    std::unique_ptr<testsupport::TempFolder> state_;
    QProcess* process_ = nullptr;
    int port_ = 0;
    std::string caFile_;
    std::string adminToken_;
};

}  // namespace qv::test
