#pragma once

#include <functional>
#include <mutex>

namespace qv {

// Hands a cancel action between running work and whoever cancels it, on any threads.
// The action runs at most once and never under the gate's lock, so it may call back
// into code that uses the gate. A cancellation that comes first takes effect when the
// action is installed; nothing runs after finish().
class CancellationGate {
public:
    CancellationGate() = default;
    CancellationGate(const CancellationGate&) = delete;
    CancellationGate& operator=(const CancellationGate&) = delete;

    void install(std::function<void()> action);
    void finish();
    void cancel();

private:
    std::mutex lock_;
    bool cancelled_ = false;
    std::function<void()> action_;
};

}  // namespace qv
