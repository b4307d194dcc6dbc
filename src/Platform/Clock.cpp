#include "Platform/Clock.h"

#include <QTimer>

#include <cmath>

namespace qv {

namespace {

class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(double interval, std::function<void(Instant)> fire) : fire_(std::move(fire)) {
        // A coarse timer lets the kernel batch the wake-up with others (5 % slack).
        timer_.setTimerType(Qt::CoarseTimer);
        timer_.setInterval(static_cast<int>(std::lround(std::max(interval, 0.001) * 1000.0)));
        // The callback may drop this timer: it runs from a copy.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto fire = fire_;
            fire(qv::now());
        });
        timer_.start();
    }

private:
    std::function<void(Instant)> fire_;
    QTimer timer_;
};

}  // namespace

Instant SystemClock::now() const { return qv::now(); }

std::unique_ptr<RepeatingTimer> SystemClock::repeat(double interval, std::function<void(Instant)> fire) {
    return std::make_unique<QtRepeatingTimer>(interval, std::move(fire));
}

}  // namespace qv
