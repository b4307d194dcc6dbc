#include "WidgetCore/CancellationGate.h"

#include <utility>

namespace qv {

void CancellationGate::install(std::function<void()> action) {
    std::function<void()> replaced;
    {
        std::lock_guard guard(lock_);
        if (!cancelled_) {
            replaced = std::exchange(action_, std::move(action));
            return;
        }
    }
    if (action) action();  // already cancelled: run now, never store it
}

void CancellationGate::finish() {
    std::function<void()> dropped;
    {
        std::lock_guard guard(lock_);
        dropped = std::exchange(action_, nullptr);
    }
    // `dropped` is destroyed here, outside the lock, in case its captures call back in.
}

void CancellationGate::cancel() {
    std::function<void()> taken;
    {
        std::lock_guard guard(lock_);
        if (cancelled_) return;
        cancelled_ = true;
        taken = std::exchange(action_, nullptr);
    }
    if (taken) taken();
}

}  // namespace qv
