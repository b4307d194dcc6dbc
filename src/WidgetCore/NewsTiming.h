#pragma once

#include "WidgetCore/Instant.h"

namespace qv::NewsTiming {

constexpr double duration = 5;         // seconds fully visible
constexpr double fadeDuration = 0.35;  // seconds of fade-out
constexpr double soundDuration = 2;    // seconds the news chime counts as playing

// Opacity of a news popup shown at `start`, at `at`: 1 while visible, then a linear fade when
// animated (straight to 0 when not); 0 before `start`. No fade-in.
double opacity(Instant start, Instant at, bool animated);

}  // namespace qv::NewsTiming
