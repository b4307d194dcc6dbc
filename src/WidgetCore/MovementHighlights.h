#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Instant.h"

namespace qv {

// The up/down colouring of moved prices: per asset the direction of its last move and
// when the colour ends; it fades out over the last 2 s. Every operation is given the moment.
class MovementHighlights {
public:
    static constexpr double duration = 30;  // the store passes the movementSeconds setting
    static constexpr double fadeLength = 2;

    // Movements map an asset id to +1 or -1; a new move replaces the old highlight.
    void record(const std::map<std::string, int>& movements, Instant at, double length = duration);
    std::map<std::string, int> directions(Instant at) const;
    // 1 until the fade, then easing to 0 at the end.
    double strength(std::string_view id, Instant at) const;
    bool isFading(Instant at) const;
    // When the next fade begins: `at` while one runs, never when none is left.
    Instant nextFade(Instant at) const;
    void expire(Instant at);
    void retain(const std::vector<std::string>& ids, bool sourceChanged);

private:
    struct Highlight {
        int direction = 0;
        Instant expiresAt;
    };
    std::map<std::string, Highlight> entries_;
};

}  // namespace qv
