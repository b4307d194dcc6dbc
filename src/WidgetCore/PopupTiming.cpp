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

}  // namespace qv::PopupTiming
