#include "Platform/Clock.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <memory>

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

// Fires on a fixed grid of the monotonic clock (start + k * interval), but only at the grid
// times the owner needs: the owner is asked before the event loop waits and after each fire,
// so whatever changed in between (a frame, an answer, a click) is seen before sleeping.
class QtSkippingTimer final : public QObject, public RepeatingTimer {
public:
    QtSkippingTimer(double interval, std::function<void(Instant)> fire, std::function<Instant(Instant)> due)
        : interval_(std::max(interval, 0.001)), fire_(std::move(fire)), due_(std::move(due)) {
        clock_.start();
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            next_ = armed_ + 1;
            armed_ = 0;
            auto alive = alive_;
            auto fire = fire_;  // the callback may drop this timer
            fire(qv::now());
            if (*alive) arm();
        });
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { arm(); });
        arm();
    }
    ~QtSkippingTimer() override { *alive_ = false; }

private:
    void arm() {
        const double elapsed = double(clock_.nsecsElapsed()) / 1e9;
        const double wait = std::max(0.0, due_(qv::now()) - qv::now());
        // The first grid time at or after the needed moment, never one already passed.
        const auto wanted = static_cast<std::int64_t>(std::ceil((elapsed + wait) / interval_ - 1e-9));
        const std::int64_t index = std::max(next_, wanted);
        if (index == armed_ && timer_.isActive()) return;
        armed_ = index;
        const double left = double(index) * interval_ - elapsed;
        timer_.start(static_cast<int>(std::max(0.0, std::ceil(left * 1000.0))));
    }

    double interval_;
    std::function<void(Instant)> fire_;
    std::function<Instant(Instant)> due_;
    QElapsedTimer clock_;
    QTimer timer_;
    std::int64_t next_ = 1;   // the first grid time not yet fired
    std::int64_t armed_ = 0;  // the grid time the timer waits for
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

Instant SystemClock::now() const { return qv::now(); }

std::unique_ptr<RepeatingTimer> SystemClock::repeat(double interval, std::function<void(Instant)> fire) {
    return std::make_unique<QtRepeatingTimer>(interval, std::move(fire));
}

std::unique_ptr<RepeatingTimer> SystemClock::repeat(double interval, std::function<void(Instant)> fire,
                                                    std::function<Instant(Instant)> due) {
    return std::make_unique<QtSkippingTimer>(interval, std::move(fire), std::move(due));
}

}  // namespace qv
