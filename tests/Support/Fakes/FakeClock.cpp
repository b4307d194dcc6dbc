#include "Support/Fakes/FakeClock.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv {

namespace {

struct Entry {
    double interval = 0;
    Instant origin;
    std::int64_t count = 1;  // the next fire is origin + count * interval (no drift)
    std::function<void(Instant)> fire;
    bool alive = true;

    Instant next() const { return origin + static_cast<double>(count) * interval; }
};

}  // namespace

struct FakeClock::State {
    Instant now;
    std::vector<std::shared_ptr<Entry>> entries;

    void prune() {
        std::erase_if(entries, [](const auto& e) { return !e->alive; });
    }
};

namespace {

class FakeTimer final : public RepeatingTimer {
public:
    FakeTimer(std::shared_ptr<Entry> entry, std::weak_ptr<FakeClock::State> state)
        : entry_(std::move(entry)), state_(std::move(state)) {}
    ~FakeTimer() override {
        entry_->alive = false;
        if (auto state = state_.lock()) state->prune();
    }

private:
    std::shared_ptr<Entry> entry_;
    std::weak_ptr<FakeClock::State> state_;
};

}  // namespace

FakeClock::FakeClock(Instant start) : state_(std::make_shared<State>()) { state_->now = start; }

FakeClock::~FakeClock() = default;

Instant FakeClock::now() const { return state_->now; }

std::unique_ptr<RepeatingTimer> FakeClock::repeat(double interval, std::function<void(Instant)> fire) {
    auto entry = std::make_shared<Entry>();
    entry->interval = std::max(interval, 1e-6);
    entry->origin = state_->now;
    entry->fire = std::move(fire);
    state_->entries.push_back(entry);
    return std::make_unique<FakeTimer>(entry, state_);
}

void FakeClock::advance(double seconds) {
    const Instant target = state_->now + seconds;
    for (;;) {
        std::shared_ptr<Entry> due;
        for (const auto& e : state_->entries) {
            if (e->alive && e->next() <= target && (!due || e->next() < due->next())) due = e;
        }
        if (!due) break;
        state_->now = due->next();
        ++due->count;
        due->fire(state_->now);  // may destroy or create timers
    }
    state_->now = target;
}

void FakeClock::set(Instant moment) {
    state_->now = moment;
    for (const auto& e : state_->entries) {
        e->origin = moment;
        e->count = 1;
    }
}

std::size_t FakeClock::activeTimers() const {
    return static_cast<std::size_t>(
        std::count_if(state_->entries.begin(), state_->entries.end(), [](const auto& e) { return e->alive; }));
}

}  // namespace qv
