// The store's clock: one step every 0.04 s.

#include <algorithm>
#include <cmath>
#include <optional>

#include "Taldorix/Store/StoreState.h"

namespace qv {

namespace {

double wholeSeconds(Instant instant) { return std::floor(instant.seconds); }

// While the prayer banner or its chime has the floor the news card stays hidden: until when,
// or nothing when neither has it at `date`.
std::optional<Instant> prayerFloor(const AppStore::State& d, Instant date) {
    const bool banner = d.prayerPopups->visible(date);
    if (!banner && !d.sounds.prayerHasFloor(date)) return std::nullopt;
    const Instant bannerEnd = banner ? *d.prayerPopups->startedAt() + PrayerPopupController::duration() : date;
    return std::max(bannerEnd, d.sounds.prayerFloorEnd());
}

}  // namespace

void AppStore::tick(Instant date) {
    auto& d = *d_;

    if (d.started) {
        pollRates(date);
        if (d.started) {
            pollNews(date);
            newsPopups().tick(date, d.preferences, prayerFloor(d, date).has_value());
        }
    }

    // The clock moves once a second, and on every tick while something animates, so views
    // bound to `now` redraw at 1 Hz when idle and at the tick rate during an animation.
    const Instant before = d.now;
    const bool newSecond = wholeSeconds(date) != wholeSeconds(before);
    const bool advance = newSecond || d.movementHighlights.isFading(date) || d.badgePulses.active(before) ||
                         d.badgePulses.active(date) || d.cardPulses.active(before) || d.cardPulses.active(date);
    if (advance) {
        d.cardPulses.advance(date);
        setNow(date);
        d.movementHighlights.expire(date);
        emit movementHighlightsChanged();
        d.badgePulses.expire(date);
        if (newSecond) {
            calendarTick(date);
            publishSnapshot(false);
        }
    }

    // Rate chimes wait while a prayer or news chime has the floor.
    d.sounds.ring(date);
}

Instant AppStore::nextTickWork(Instant date) const {
    const auto& d = *d_;
    // Animations advance the clock on every tick.
    if (d.badgePulses.active(d.now) || d.badgePulses.active(date) || d.cardPulses.active(d.now) ||
        d.cardPulses.active(date))
        return date;
    // The clock's next whole second (calendar tick, snapshot; at once when the clock was set
    // to another second), or the next fade.
    const Instant second = wholeSeconds(date) != wholeSeconds(d.now) ? date : Instant{wholeSeconds(d.now) + 1};
    Instant next = std::min(second, d.movementHighlights.nextFade(date));
    if (d.started) {
        next = std::min(next, d.env.pipeline->nextPoll(*this));
        if (const auto& news = d.newsPopups) {
            if (const auto floor = prayerFloor(d, date)) {
                // A shown card hides at the next tick; a waiting one waits for the floor.
                if (news->shown()) return date;
                if (news->current() || news->queue().hasPending())
                    next = std::min(next, std::max(*floor, news->nextPresentation()));
            } else {
                next = std::min(next, news->nextChange(date, d.preferences));
            }
        }
    }
    next = std::min(next, d.sounds.nextRing());
    return std::max(next, date);
}

}  // namespace qv
