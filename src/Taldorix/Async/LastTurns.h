#pragma once

// The event loop's last turns before an event loop ends for good (the program's shutdown, the
// end of a test). A cancelled wait resumes its coroutine from the event loop, and objects handed
// to deleteLater go there too; without these turns their frames and objects would outlive the
// loop until the process exits.

#include <QCoreApplication>
#include <QEvent>

namespace qv::async {

inline void finishLastTurns() {
    // A resumed coroutine may post once more (its own deleteLater, a wake-up of the next wait),
    // so a few bounded turns rather than one.
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace qv::async
