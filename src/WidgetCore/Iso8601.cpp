/*
 * Converts between Instant and RFC 3339 text in UTC, using day arithmetic on a proleptic Gregorian
 * calendar. parse checks the date and time at fixed positions and validates each field against the
 * real month length. It then reads the fraction and the zone, and turns the fields into seconds
 * through daysFromCivil. format goes the other way: it splits the seconds into whole days and a
 * remainder, and civilFromDays gives the date. parseEither tries the fractional form first and
 * falls back to the plain one.
 */
#include "WidgetCore/Iso8601.h"

#include <cmath>
#include <cstdio>

namespace qv::iso8601 {
namespace {

// Reads exactly `count` ASCII digits at `pos`. It fails when the text is too short or holds any
// other character, and leaves `out` untouched on failure.
bool digitsAt(std::string_view t, size_t pos, size_t count, int& out) {
    if (pos + count > t.size()) return false;
    int v = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = t[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Expects month in 1...12. parse only calls this after that range check has passed, through
    // short-circuit order.
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

// Counts in 400-year eras of 146097 days, with years starting in March so the leap day falls last.
// Worked example for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080. 4 × 146097 +
// 135080 − 719468 gives 0.
long long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil. Floor division for negative z keeps doe in 0...146096, so dates
// before 1970 come out right.
void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

std::optional<Instant> parse(std::string_view t, bool fractional) {
    int year, month, day, hour, minute, second;
    // digitsAt checks the length itself, so the size check only needs to come before the separator
    // indexing that follows it.
    if (!digitsAt(t, 0, 4, year) || t.size() < 19 || t[4] != '-' || !digitsAt(t, 5, 2, month) ||
        t[7] != '-' || !digitsAt(t, 8, 2, day) || (t[10] != 'T' && t[10] != 't') ||
        !digitsAt(t, 11, 2, hour) || t[13] != ':' || !digitsAt(t, 14, 2, minute) || t[16] != ':' ||
        !digitsAt(t, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;

    // Position 19 is the first character after the seconds. The fraction, if any, has no digit
    // limit, and each digit adds a tenth of the previous digit's weight.
    size_t pos = 19;
    double fraction = 0;
    if (pos < t.size() && t[pos] == '.') {
        if (!fractional) return std::nullopt;
        ++pos;
        double scale = 0.1;
        size_t start = pos;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
            fraction += (t[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    } else if (fractional) {
        return std::nullopt;
    }

    // A zone is always required: "Z" or "z", or a sign with "hh:mm".
    if (pos >= t.size()) return std::nullopt;  // no zone designator
    int offset = 0;
    if (t[pos] == 'Z' || t[pos] == 'z') {
        ++pos;
    } else if (t[pos] == '+' || t[pos] == '-') {
        int oh, om;
        if (!digitsAt(t, pos + 1, 2, oh) || pos + 3 >= t.size() || t[pos + 3] != ':' ||
            !digitsAt(t, pos + 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // The offset is subtracted below to reach UTC. "03:30:00+03:30" has offset 12600 seconds
        // and reads as 00:00:00 UTC.
        offset = (oh * 3600 + om * 60) * (t[pos] == '-' ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    // Anything left after the zone refuses the whole text.
    if (pos != t.size()) return std::nullopt;

    double s = static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + hour * 3600 +
               minute * 60 + second - offset;
    return Instant{s + fraction};
}

std::optional<Instant> parseEither(std::string_view text) {
    // With fractional=true, a text without a fraction fails, so the second call is needed for
    // plain seconds.
    if (auto v = parse(text, true)) return v;
    return parse(text, false);
}

std::string format(Instant instant, bool fractional) {
    double whole = std::floor(instant.seconds);
    // Milliseconds are rounded, so the fraction of 59.9996 seconds rounds to 1000. This is carried
    // into the next second below.
    long long ms = fractional ? std::llround((instant.seconds - whole) * 1000.0) : 0;
    long long secs = static_cast<long long>(whole);
    if (ms == 1000) {
        ms = 0;
        ++secs;
    }
    // Floor division for negative seconds. For secs = −1, days is −1 and rem is 86399, which reads
    // as 23:59:59 on the day before the epoch.
    long long days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    long long rem = secs - days * 86400;
    int y, m, d;
    civilFromDays(days, y, m, d);
    char buf[40];
    int h = static_cast<int>(rem / 3600), mi = static_cast<int>(rem % 3600 / 60), s = static_cast<int>(rem % 60);
    if (fractional)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", y, m, d, h, mi, s, ms);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, m, d, h, mi, s);
    return buf;
}

}  // namespace qv::iso8601
