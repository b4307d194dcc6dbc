#include "WidgetCore/TehranTime.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "WidgetCore/Iso8601.h"

namespace qv::tehran {
namespace {

const icu::TimeZone& zone() {
    static const std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone("Asia/Tehran"));
    return *tz;
}

struct Civil { int year, month, day; };

std::optional<Civil> parseKey(std::string_view key) {
    if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
    int fields[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f)
        for (std::size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            if (key[i] < '0' || key[i] > '9') return std::nullopt;
            fields[f] = fields[f] * 10 + (key[i] - '0');
        }
    Civil c{fields[0], fields[1], fields[2]};
    if (c.year < 1 || c.month < 1 || c.month > 12 || c.day < 1) return std::nullopt;
    // Round trip through day numbers: 30 February and the like do not come back.
    int y, m, d;
    iso8601::civilFromDays(iso8601::daysFromCivil(c.year, c.month, c.day), y, m, d);
    if (y != c.year || m != c.month || d != c.day) return std::nullopt;
    return c;
}

// A proleptic Gregorian calendar in Tehran time, one per thread (calendars are mutable).
icu::Calendar& calendar() {
    thread_local std::unique_ptr<icu::GregorianCalendar> cal = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto c = std::make_unique<icu::GregorianCalendar>(zone(), status);
        c->setGregorianChange(-8.64e15, status);
        c->setLenient(true);  // a strict calendar refuses skipped times instead of moving them
        c->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        c->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        return c;
    }();
    return *cal;
}

}  // namespace

std::optional<Instant> wallClock(std::string_view key, int hour, int minute) {
    auto civil = parseKey(key);
    if (!civil || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    icu::Calendar& cal = calendar();
    cal.clear();
    cal.set(civil->year, civil->month - 1, civil->day, hour, minute, 0);
    UErrorCode status = U_ZERO_ERROR;
    UDate millis = cal.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Instant{millis / 1000.0};
}

std::optional<Instant> dayStart(std::string_view key) { return wallClock(key, 0, 0); }

std::string dayKey(Instant instant) {
    const double millis = std::floor(instant.seconds * 1000.0);
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone().getOffset(millis, false, raw, dst, status);
    const double local = millis + (U_SUCCESS(status) ? raw + dst : 0);
    int y, m, d;
    iso8601::civilFromDays(static_cast<long long>(std::floor(local / 86400000.0)), y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

}  // namespace qv::tehran
