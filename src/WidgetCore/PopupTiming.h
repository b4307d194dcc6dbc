#pragma once

#include "WidgetCore/Instant.h"

namespace qv::PopupTiming {

inline constexpr double prayerDuration = 5.8;  // how long the prayer-time banner stays
inline constexpr double fadeIn = 0.18;
inline constexpr double fadeOut = 1.3;

// Alpha of a popup shown from `startedAt` for `duration` seconds: 0 outside that window,
// 1 inside it when not animated, else eased in over the first 0.18 s and out over the
// last 1.3 s.
double opacity(Instant startedAt, Instant at, double duration, bool animated);

// The first moment from `at` on at which that alpha differs from the one last shown (of the
// moment `shown`): at once when it already does, every moment of the fades, else the start
// of the fade-out (the end when not animated).
Instant nextChange(Instant startedAt, Instant shown, Instant at, double duration, bool animated);

}  // namespace qv::PopupTiming
