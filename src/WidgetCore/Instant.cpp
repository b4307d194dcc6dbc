/*
 * Reads the system clock as nanoseconds since the Unix epoch and returns them as fractional
 * seconds.
 */
#include "WidgetCore/Instant.h"

#include <chrono>

namespace qv {

Instant now() {
    using namespace std::chrono;
    auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return Instant{static_cast<double>(ns) / 1e9};
}

}  // namespace qv
