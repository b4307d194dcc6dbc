/*
 * Schedules the swell of moved asset cards: record queues qualifying ids, advance turns the queue
 * into staggered start times once the delay has passed, and scale maps a start time to a size
 * factor. Callers pass the current moment to each call.
 */
#include "WidgetCore/CardPulses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

void CardPulses::record(const std::map<std::string, int>& movements, const std::vector<std::string>& selected,
                        Instant at) {
    advance(at);
    order = selected;
    for (const auto& id : selected) {
        auto moved = movements.find(id);
        // Only movements of exactly +1 or -1 pulse; an id without a movement or with any other
        // value is skipped.
        if (moved == movements.end() || (moved->second != 1 && moved->second != -1)) continue;
        if (starts.contains(id)) continue;  // a running or scheduled pulse is not queued again
        if (pending.empty()) ready = at + startDelay;
        pending.insert(id);
    }
}

void CardPulses::advance(Instant at) {
    std::erase_if(starts, [&](const auto& entry) { return !(at < entry.second + duration); });
    if (pending.empty() || at < ready) return;
    Instant base = at;
    // New pulses start no earlier than the end of every pulse still running or scheduled.
    for (const auto& [id, start] : starts) base = std::max(base, start + duration);
    for (const auto& id : order) {
        if (!pending.contains(id) || starts.contains(id)) continue;
        starts[id] = base;
        base += stagger;
    }
    pending.clear();
}

double CardPulses::scale(std::string_view id, Instant at) const {
    auto found = starts.find(std::string(id));
    if (found == starts.end()) return 1;
    const double p = (at - found->second) / duration;
    if (!(p > 0 && p < 1)) return 1;
    // The square of sin(πp) rises from 0 to 1 at mid-pulse and back, so at p = 0.5 the scale is
    // 1.028.
    const double s = std::sin(std::numbers::pi * p);
    return 1 + peak * s * s;
}

bool CardPulses::active(Instant at) const {
    if (!pending.empty()) return true;
    return std::any_of(starts.begin(), starts.end(),
                       [&](const auto& entry) { return at < entry.second + duration; });
}

void CardPulses::retain(const std::vector<std::string>& ids, bool sourceChanged) {
    order = ids;
    if (sourceChanged) {
        // A new source makes every held id meaningless, so nothing of the old schedule is kept.
        starts.clear();
        pending.clear();
        return;
    }
    auto listed = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::erase_if(starts, [&](const auto& entry) { return !listed(entry.first); });
    std::erase_if(pending, [&](const std::string& id) { return !listed(id); });
}

}  // namespace qv
