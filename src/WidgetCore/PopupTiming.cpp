#include "WidgetCore/PopupTiming.h"

#include <algorithm>

namespace qv::PopupTiming {

namespace {
double smoothstep(double p) {
    p = std::clamp(p, 0.0, 1.0);
    return p * p * (3 - 2 * p);
}
}  // namespace

double opacity(Instant startedAt, Instant at, double duration, bool animated) {
    if (at < startedAt || !(at < startedAt + duration)) return 0;
    if (!animated) return 1;
    const double elapsed = at - startedAt;
    return std::min(smoothstep(elapsed / fadeIn), smoothstep((duration - elapsed) / fadeOut));
}

Instant nextChange(Instant startedAt, Instant shown, Instant at, double duration, bool animated) {
    // A frame due in a fade may not have come before the fade ended.
    if (opacity(startedAt, shown, duration, animated) != opacity(startedAt, at, duration, animated)) return at;
    const Instant end = startedAt + duration;
    if (!animated) return std::max(at, end);
    // Full and still between the fade-in and the fade-out.
    const Instant fadeOutStart = end - fadeOut;
    if (at < startedAt + fadeIn || !(at < fadeOutStart)) return at;
    return fadeOutStart;
}

}  // namespace qv::PopupTiming
