#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Instant.h"

namespace qv {

// Where a moving badge is drawn at one moment: offsets in points and the glow strength.
struct BadgeMotion {
    double x = 0;
    double y = 0;
    double glow = 0;

    static const BadgeMotion still;

    bool operator==(const BadgeMotion&) const = default;
};

// The damped shake and hop of the badges of moved assets. Holds only start times;
// every operation is given the moment.
struct BadgePulses {
    static constexpr double duration = 1.2;

    // Asset id to the start of its shake.
    std::map<std::string, Instant> entries;

    // Movements map an asset id to +1 or -1; any other direction is no movement.
    void record(const std::map<std::string, int>& movements, Instant at);
    BadgeMotion sample(std::string_view id, Instant at) const;
    bool active(Instant at) const;
    void expire(Instant at);
    void retain(const std::vector<std::string>& ids, bool sourceChanged);
};

}  // namespace qv
