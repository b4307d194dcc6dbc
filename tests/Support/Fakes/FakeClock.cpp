/*
 * Time moves only when the test calls advance or set. repeat records an Entry in the shared State
 * and returns a FakeTimer; destroying that timer marks the entry dead and prunes it. advance plans
 * each entry against the current moment, picks the earliest live fire not past the target, moves
 * now there and runs it, and repeats until none is left. Timers hold the State only weakly, so a
 * timer that outlives its clock just skips pruning.
 */
#include "Support/Fakes/FakeClock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qv {

namespace {

struct Entry {
    double interval = 0;
    Instant origin;
    std::int64_t count = 1;  // the next fire is origin + count * interval (no drift)
    std::function<void(Instant)> fire;
    std::function<Instant(Instant)> due;
    bool alive = true;

    std::int64_t index = 1;  // the fire chosen for now: `count`, or a later one the owner needs

    Instant at(std::int64_t i) const { return origin + static_cast<double>(i) * interval; }
    Instant next() const { return at(index); }
    // Skips the fires before the moment the owner needs one, as things stand now.
    void plan(Instant now) {
        index = count;
        if (!due || !alive) return;
        const Instant wanted = due(now);
        if (!(at(index) < wanted)) return;
        // The -1 absorbs rounding in ceil, and the loop below lifts index to the first fire at or
        // after wanted. Example: origin 0, interval 0.04, count 3, wanted 1.0 gives steps 25,
        // index 24, then 25 at 1.0. The 1e12 cap keeps the conversion to int64 in range.
        const double steps = std::ceil((wanted - origin) / interval);
        index = steps > 1e12 ? std::int64_t(1e12) : std::max(index, static_cast<std::int64_t>(steps) - 1);
        while (at(index) < wanted) ++index;
    }
};

}  // namespace

struct FakeClock::State {
    Instant now;
    std::size_t fires = 0;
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
    // Marking the entry dead comes before pruning. If the clock is already gone, lock fails and
    // only the flag changes.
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
    // A zero or negative interval would fire forever at one moment and advance would never return.
    entry->interval = std::max(interval, 1e-6);
    entry->origin = state_->now;
    entry->fire = std::move(fire);
    state_->entries.push_back(entry);
    return std::make_unique<FakeTimer>(entry, state_);
}

std::unique_ptr<RepeatingTimer> FakeClock::repeat(double interval, std::function<void(Instant)> fire,
                                                  std::function<Instant(Instant)> due) {
    auto timer = repeat(interval, std::move(fire));
    state_->entries.back()->due = std::move(due);
    return timer;
}

void FakeClock::advance(double seconds) {
    const Instant target = state_->now + seconds;
    for (;;) {
        const auto entries = state_->entries;  // `due` may make or drop timers
        for (const auto& e : entries) e->plan(state_->now);
        std::shared_ptr<Entry> due;
        for (const auto& e : state_->entries) {
            // Only a strictly earlier fire replaces the choice, so on a tie the timer made first
            // wins.
            if (e->alive && e->next() <= target && (!due || e->next() < due->next())) due = e;
        }
        if (!due) break;
        state_->now = due->next();
        // The next fire follows the one just made, so fires that plan skipped are never replayed.
        due->count = due->index + 1;
        ++state_->fires;
        due->fire(state_->now);  // may destroy or create timers
    }
    // Time ends exactly at the target even when no fire fell on it.
    state_->now = target;
}

void FakeClock::set(Instant moment) {
    state_->now = moment;
    for (const auto& e : state_->entries) {
        // Each timer's next fire comes one full interval after the jump.
        e->origin = moment;
        e->count = 1;
    }
}

std::size_t FakeClock::fires() const { return state_->fires; }

std::size_t FakeClock::activeTimers() const {
    return static_cast<std::size_t>(
        std::count_if(state_->entries.begin(), state_->entries.end(), [](const auto& e) { return e->alive; }));
}

}  // namespace qv
