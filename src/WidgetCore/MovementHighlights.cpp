/*
 * Keeps, per asset, the direction of its last price move and the instant its colouring ends, in
 * one map that every method shares. record writes entries, and directions, strength, isFading and
 * nextFade read them at a given moment. expire and retain remove entries, and only expire removes
 * them by time, so each reader checks expiry itself.
 */
#include "WidgetCore/MovementHighlights.h"

#include <algorithm>

namespace qv {

void MovementHighlights::record(const std::map<std::string, int>& movements, Instant at, double length) {
    for (const auto& [id, direction] : movements) {
        // Any direction other than ±1 is skipped, so a 0 leaves an existing highlight in place.
        // With length 30 at t, the highlight expires at t + 30.
        if (direction == 1 || direction == -1) entries_[id] = Highlight{direction, at + length};
    }
}

std::map<std::string, int> MovementHighlights::directions(Instant at) const {
    std::map<std::string, int> result;
    for (const auto& [id, highlight] : entries_) {
        // The test is strict, so an entry already counts as off at its exact expiry instant.
        if (at < highlight.expiresAt) result.emplace(id, highlight.direction);
    }
    return result;
}

double MovementHighlights::strength(std::string_view id, Instant at) const {
    auto found = entries_.find(std::string(id));
    if (found == entries_.end()) return 0;
    const double left = found->second.expiresAt - at;
    // With 1 s left, x is 0.5 and the result is 0.5·0.5·(3−1) = 0.5. With 2 s or more left the
    // result is 1, and once expired (left ≤ 0) it is 0.
    const double x = std::clamp(left / fadeLength, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

bool MovementHighlights::isFading(Instant at) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
        const double left = entry.second.expiresAt - at;
        // left > 0 keeps out entries that have expired but have not yet been erased by expire.
        return left > 0 && left <= fadeLength;
    });
}

Instant MovementHighlights::nextFade(Instant at) const {
    Instant next = distantFuture;
    for (const auto& [id, highlight] : entries_)
        if (at < highlight.expiresAt) next = std::min(next, std::max(at, highlight.expiresAt - fadeLength));
    return next;
}

void MovementHighlights::expire(Instant at) {
    std::erase_if(entries_, [&](const auto& entry) { return !(at < entry.second.expiresAt); });
}

void MovementHighlights::retain(const std::vector<std::string>& ids, bool sourceChanged) {
    if (sourceChanged) {
        entries_.clear();
        return;
    }
    std::erase_if(entries_, [&](const auto& entry) {
        return std::find(ids.begin(), ids.end(), entry.first) == ids.end();
    });
}

}  // namespace qv
