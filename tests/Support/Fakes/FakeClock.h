#pragma once

// A clock for tests: time stands still until the test moves it, and repeating timers fire
// exactly at their due times while it does.

#include <cstddef>
#include <memory>

#include "Platform/Clock.h"

namespace qv {

class FakeClock final : public Clock {
public:
    explicit FakeClock(Instant start = Instant::fromUnix(1'700'000'000.0));
    ~FakeClock() override;

    Instant now() const override;
    std::unique_ptr<RepeatingTimer> repeat(double interval, std::function<void(Instant)> fire) override;
    // Asks `due` before each step of advance (the test's own calls in between count as what
    // happened while the program waited) and after every fire.
    std::unique_ptr<RepeatingTimer> repeat(double interval, std::function<void(Instant)> fire,
                                           std::function<Instant(Instant)> due) override;

    // Moves time forward by `seconds`, firing every timer that falls due on the way in time
    // order (ties in the order the timers were made), each at its own due time.
    void advance(double seconds);

    // Jumps to `moment` (forward or back) without firing; timers count their next interval
    // from there, as a wall-clock change leaves a monotonic timer running.
    void set(Instant moment);

    // Timers not yet destroyed.
    std::size_t activeTimers() const;
    // Fires made so far by all timers.
    std::size_t fires() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace qv
