#pragma once

#include <cmath>
#include <compare>

namespace qv {

// A moment in time: seconds since 1970-01-01T00:00:00Z, with fraction.
// The application's own JSON files count from 2001-01-01T00:00:00Z instead
// (the reference date), so both readings are offered.
struct Instant {
    double seconds = 0;  // since 1970

    static constexpr double referenceOffset = 978307200.0;  // 2001-01-01 in Unix seconds

    static constexpr Instant fromUnix(double s) { return Instant{s}; }
    static constexpr Instant fromReference(double s) { return Instant{s + referenceOffset}; }
    constexpr double unix() const { return seconds; }
    constexpr double sinceReference() const { return seconds - referenceOffset; }

    constexpr Instant operator+(double s) const { return Instant{seconds + s}; }
    constexpr Instant operator-(double s) const { return Instant{seconds - s}; }
    constexpr double operator-(Instant other) const { return seconds - other.seconds; }
    constexpr Instant& operator+=(double s) { seconds += s; return *this; }

    constexpr auto operator<=>(const Instant&) const = default;
    constexpr bool operator==(const Instant&) const = default;
};

// Far enough from any real moment to mean "never yet" and "not before ever" (years 0001 and
// 4001).
inline constexpr Instant distantPast = Instant::fromReference(-63114076800.0);
inline constexpr Instant distantFuture = Instant::fromReference(63113904000.0);

// The system clock, for the few places that take the current moment themselves.
Instant now();

}  // namespace qv
