#pragma once

// The one source of "now" and of repeating ticks for the application, injectable so that
// tests drive time by hand (FakeClock) instead of waiting for it.

#include <functional>
#include <memory>

#include "WidgetCore/Instant.h"

namespace qv {

// A running repeating timer; destroying the handle stops it for good.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
};

class Clock {
public:
    virtual ~Clock() = default;

    virtual Instant now() const = 0;

    // Calls `fire` with the clock's time every `interval` seconds, the first time one
    // interval from now, on the calling (main) thread, until the handle is destroyed.
    [[nodiscard]] virtual std::unique_ptr<RepeatingTimer> repeat(double interval,
                                                                 std::function<void(Instant)> fire) = 0;

    // Like repeat, but fires that would find nothing to do are skipped: before the thread
    // waits, and after every fire, `due(now)` names the first moment a fire is needed (any
    // moment up to now: the next one), and the timer sleeps until the first of its regular
    // fire times at or after it. The fires that happen fall on repeat's times. The default
    // fires at every interval.
    [[nodiscard]] virtual std::unique_ptr<RepeatingTimer> repeat(double interval, std::function<void(Instant)> fire,
                                                                 std::function<Instant(Instant)> due) {
        (void)due;
        return repeat(interval, std::move(fire));
    }
};

// The wall clock and Qt timers of the calling thread's event loop. An idle timer costs one
// wake-up per interval and a clock read; nothing is allocated per fire.
class SystemClock final : public Clock {
public:
    Instant now() const override;
    std::unique_ptr<RepeatingTimer> repeat(double interval, std::function<void(Instant)> fire) override;
    std::unique_ptr<RepeatingTimer> repeat(double interval, std::function<void(Instant)> fire,
                                           std::function<Instant(Instant)> due) override;
};

}  // namespace qv
