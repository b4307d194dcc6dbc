#pragma once

#include "Platform/SleepMonitor.h"

namespace qv {

// Sleep and wake for tests: sleep() and wake() announce while started.
class FakeSleepMonitor final : public SleepMonitor {
public:
    using SleepMonitor::SleepMonitor;
    void start() override { started = true; }
    void stop() override { started = false; }
    void sleep() {
        if (started) emit aboutToSleep();
    }
    void wake() {
        if (started) emit woke();
    }
    bool started = false;
};

}  // namespace qv
