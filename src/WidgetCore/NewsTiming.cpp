/*
 * Computes the alpha of a news popup from the seconds since it was shown.
 */
#include "WidgetCore/NewsTiming.h"

#include <algorithm>
#include <cmath>

namespace qv::NewsTiming {

double opacity(Instant start, Instant at, bool animated) {
    const double t = at - start;
    // A NaN would fail every comparison below and fall through, so it is caught here.
    if (std::isnan(t) || t < 0) return 0;
    if (t < duration) return 1;
    if (!animated) return 0;
    // At t = 5.175 the result is 1 − 0.175/0.35 = 0.5.
    return std::max(0.0, 1 - (t - duration) / fadeDuration);
}

}  // namespace qv::NewsTiming
