#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Instant.h"

namespace qv {

// The brief swell of the cards of moved assets, one card after another in display
// order. Holds only start times; every operation is given the moment.
struct CardPulses {
    static constexpr double duration = 0.46;
    static constexpr double startDelay = 0.16;  // first pending movement to `ready`
    static constexpr double stagger = 0.49;     // longer than a pulse, so pulses never overlap
    static constexpr double peak = 0.028;

    // Asset id to the start of its pulse; a start may lie ahead (scheduled).
    std::map<std::string, Instant> starts;
    std::set<std::string> pending;
    std::vector<std::string> order;                         // the cards in display order
    Instant ready = distantFuture;

    // Movements map an asset id to +1 or -1; only ids of `selected` pulse.
    void record(const std::map<std::string, int>& movements, const std::vector<std::string>& selected, Instant at);
    void advance(Instant at);
    double scale(std::string_view id, Instant at) const;
    bool active(Instant at) const;
    void retain(const std::vector<std::string>& ids, bool sourceChanged);
};

}  // namespace qv
