/*
 * Keeps the start time of each moved asset's badge animation and turns elapsed time into offsets
 * and glow. Callers record movements, sample each badge per frame, and drop finished or vanished
 * entries with expire and retain.
 */
#include "WidgetCore/BadgePulses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

const BadgeMotion BadgeMotion::still{};

void BadgePulses::record(const std::map<std::string, int>& movements, Instant at) {
    for (const auto& [id, direction] : movements) {
        if (direction == 1 || direction == -1) entries[id] = at;  // restarts a running shake
    }
}

BadgeMotion BadgePulses::sample(std::string_view id, Instant at) const {
    auto found = entries.find(std::string(id));
    if (found == entries.end()) return BadgeMotion::still;
    // p is the fraction of the 1.2-second animation that has passed. At 0.6 s, p = 0.5 and d =
    // 0.25, giving x ≈ 0, y = -0.75 and glow 0.25.
    const double p = (at - found->second) / duration;
    if (!(p >= 0 && p < 1)) return BadgeMotion::still;
    const double d = (1 - p) * (1 - p);
    const double pi = std::numbers::pi;
    return BadgeMotion{std::sin(6 * pi * p) * 2.3 * d,  // three swings, fading out
                       -3 * std::sin(pi * p) * d,        // one hop up and back
                       d * std::sin(pi * p)};
}

bool BadgePulses::active(Instant at) const {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
        const double elapsed = at - entry.second;
        return elapsed >= 0 && elapsed < duration;
    });
}

void BadgePulses::expire(Instant at) {
    // An entry whose start lies in the future is kept, since its elapsed time is negative.
    std::erase_if(entries, [&](const auto& entry) { return !(at - entry.second < duration); });
}

void BadgePulses::retain(const std::vector<std::string>& ids, bool sourceChanged) {
    // A changed source drops every entry, whatever ids are passed.
    if (sourceChanged) {
        entries.clear();
        return;
    }
    std::erase_if(entries, [&](const auto& entry) {
        return std::find(ids.begin(), ids.end(), entry.first) == ids.end();
    });
}

}  // namespace qv
