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

#include "Taldorix/Market/MarketAPI.h"
#include "WidgetCore/Json.h"

class QProcess;

namespace qv::test {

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

// A temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The market-sim program, started once for the tests that need it.
class MarketSim {
public:
    static MarketSim& shared();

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

    ~MarketSim();

private:
    MarketSim();
    json::Json admin(const std::string& path, const json::Json& body);

    std::unique_ptr<TempDir> state_;
    QProcess* process_ = nullptr;
    int port_ = 0;
    std::string caFile_;
    std::string adminToken_;
};

}  // namespace qv::test
