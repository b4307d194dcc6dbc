#pragma once

// The resumption of one suspended coroutine by whichever of several events comes first.

#include <coroutine>
#include <memory>

#include <QTimer>

namespace qv::async {

struct Wake {
    std::coroutine_handle<> handle;
    bool done = false;

    // Resumes the coroutine, the first time only.
    void fire() {
        if (done || !handle) return;
        done = true;
        handle.resume();
    }
    // Resumes it from the event loop: for callers that must not resume it themselves (a
    // cancellation callback, a signal of an object the coroutine may go on to delete).
    static void post(const std::shared_ptr<Wake>& wake) {
        QTimer::singleShot(0, [wake] { wake->fire(); });
    }
};

}  // namespace qv::async
