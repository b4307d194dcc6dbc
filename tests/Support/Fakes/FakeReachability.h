#pragma once

#include "Platform/Reachability.h"

namespace qv {

// Reachability for tests: set() flips it and announces the change while started.
class FakeReachability final : public Reachability {
public:
    using Reachability::Reachability;
    bool reachable() const override { return reachable_; }
    void start() override { started = true; ++starts; }
    void stop() override { started = false; }

    void set(bool value) {
        if (value == reachable_) return;
        reachable_ = value;
        if (started) emit changed(value);
    }

    bool started = false;
    int starts = 0;

private:
    bool reachable_ = true;
};

}  // namespace qv
