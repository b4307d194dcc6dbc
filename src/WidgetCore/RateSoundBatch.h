#pragma once

#include <set>
#include <string>
#include <vector>

#include "WidgetCore/Instant.h"

namespace qv {

// Gathers price changes that arrive close together into one chime and keeps a pause
// between chimes. Every operation is given the moment.
struct RateSoundBatch {
    static constexpr double window = 0.25;  // gathering time of the first change
    static constexpr double pause = 1.2;    // after a chime

    std::set<std::string> assets;
    Instant due = distantPast;
    Instant next = distantPast;  // end of the pause after the last chime

    void record(const std::vector<std::string>& ids, Instant at);
    // 0: no chime, 1: a single change, 2: a batch of changes.
    int take(Instant at);
    void clear();
};

}  // namespace qv
