/*
 * Implements the calendar arithmetic and formatting of CalendarSystem on ICU, in Tehran time. One
 * prototype calendar per kind is built on first use with lenient, proleptic settings, and each
 * operation clones it, sets an instant or a wall time, and reads fields or the resulting time
 * back. Instants are converted between seconds and ICU milliseconds only at that boundary.
 * formatTehran keeps one formatter per locale, calendar and pattern on each thread, each with its
 * own cloned calendar.
 */
#include "WidgetCore/CalendarSystem.h"

#include <map>
#include <memory>
#include <stdexcept>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace qv {
namespace {

using IcuCalendar = std::unique_ptr<icu::Calendar>;

const char* calendarKeyword(CalendarSystem::Kind kind) {
    return kind == CalendarSystem::Kind::persian ? "persian" : "gregorian";
}

IcuCalendar makePrototype(CalendarSystem::Kind kind) {
    // ICU hands back its unknown zone rather than null for an unrecognised id, so this comparison
    // is what detects a zone missing from the data.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone("Asia/Tehran"));
    if (*zone == icu::TimeZone::getUnknown()) throw std::runtime_error("time zone Asia/Tehran is unknown");
    UErrorCode status = U_ZERO_ERROR;
    std::string locale = std::string("en_US_POSIX@calendar=") + calendarKeyword(kind);
    IcuCalendar cal(icu::Calendar::createInstance(zone.release(), icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status) || !cal) throw std::runtime_error("no ICU calendar for " + locale);
    cal->setLenient(true);
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    cal->setFirstDayOfWeek(kind == CalendarSystem::Kind::persian ? UCAL_SATURDAY : UCAL_SUNDAY);
    // Proleptic, like the internet dates: no switch to the Julian calendar before 1582.
    if (auto* g = dynamic_cast<icu::GregorianCalendar*>(cal.get())) g->setGregorianChange(-8.64e15, status);
    return cal;
}

// Built once and only ever cloned (a const operation), so threads never share a mutable one.
IcuCalendar calendar(CalendarSystem::Kind kind) {
    static const IcuCalendar gregorian = makePrototype(CalendarSystem::Kind::gregorian);
    static const IcuCalendar persian = makePrototype(CalendarSystem::Kind::persian);
    return IcuCalendar((kind == CalendarSystem::Kind::persian ? persian : gregorian)->clone());
}

// Instant holds seconds and ICU's UDate holds milliseconds, so 1.5 s becomes 1500.0.
UDate toUDate(Instant i) { return i.seconds * 1000.0; }
Instant fromUDate(UDate d) { return Instant{d / 1000.0}; }

IcuCalendar calendarAt(CalendarSystem::Kind kind, Instant i) {
    IcuCalendar cal = calendar(kind);
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(i), status);
    return cal;
}

int field(const IcuCalendar& cal, UCalendarDateFields f) {
    UErrorCode status = U_ZERO_ERROR;
    return cal->get(f, status);
}

Instant timeOf(const IcuCalendar& cal) {
    UErrorCode status = U_ZERO_ERROR;
    return fromUDate(cal->getTime(status));
}

void setWallTime(const IcuCalendar& cal, CalendarSystem::Date d, int hour, int minute, int second) {
    // Clearing drops every field first, so no leftover field such as a week number competes in
    // ICU's resolution with the ones set here.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, d.year);
    cal->set(UCAL_MONTH, d.month - 1);
    cal->set(UCAL_DATE, d.day);
    cal->set(UCAL_HOUR_OF_DAY, hour);
    cal->set(UCAL_MINUTE, minute);
    cal->set(UCAL_SECOND, second);
    cal->set(UCAL_MILLISECOND, 0);
}

}  // namespace

CalendarSystem::Date CalendarSystem::date(Instant i) const {
    IcuCalendar cal = calendarAt(kind_, i);
    return Date{field(cal, UCAL_EXTENDED_YEAR), field(cal, UCAL_MONTH) + 1, field(cal, UCAL_DATE)};
}

int CalendarSystem::weekday(Instant i) const { return field(calendarAt(kind_, i), UCAL_DAY_OF_WEEK); }

// A date read back from an instant names an existing day, so instant() yields a value here; hour 0
// resolves to the day's first existing instant through the skipped-wall-time option.
Instant CalendarSystem::startOfDay(Instant i) const { return *instant(date(i)); }

Instant CalendarSystem::startOfMonth(Instant i) const {
    Date d = date(i);
    d.day = 1;
    return *instant(d);
}

int CalendarSystem::daysInMonth(Instant i) const {
    UErrorCode status = U_ZERO_ERROR;
    // The maximum of the instant's own month, e.g. 29 or 30 for the last Persian month depending
    // on the leap year.
    return calendarAt(kind_, i)->getActualMaximum(UCAL_DATE, status);
}

Instant CalendarSystem::addingDays(Instant i, int days) const {
    IcuCalendar cal = calendarAt(kind_, i);
    UErrorCode status = U_ZERO_ERROR;
    // Adding to the day field crosses month and year ends, e.g. the last day of a month plus one
    // is the 1st of the next; a negative count goes back.
    cal->add(UCAL_DATE, days, status);
    return timeOf(cal);
}

Instant CalendarSystem::addingMonths(Instant i, int months) const {
    IcuCalendar cal = calendarAt(kind_, i);
    UErrorCode status = U_ZERO_ERROR;
    // The day is pinned to the target month's length: 31 January plus one month gives 28 or 29
    // February.
    cal->add(UCAL_MONTH, months, status);
    return timeOf(cal);
}

std::optional<Instant> CalendarSystem::instant(Date d, int hour, int minute, int second) const {
    if (d.month < 1 || d.month > 12 || d.day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    IcuCalendar cal = calendar(kind_);
    // Day 1 at noon exists in every month, so the maximum below measures the requested month
    // itself; setting the target day directly could, being lenient, roll into the next month
    // first.
    setWallTime(cal, Date{d.year, d.month, 1}, 12, 0, 0);
    UErrorCode status = U_ZERO_ERROR;
    if (d.day > cal->getActualMaximum(UCAL_DATE, status) || U_FAILURE(status)) return std::nullopt;
    setWallTime(cal, d, hour, minute, second);
    return timeOf(cal);
}

std::string formatTehran(Instant instant, std::string_view pattern, std::string_view locale,
                         CalendarSystem::Kind kind) {
    // Building a formatter costs far more than using one, and the faces format many dates per
    // paint. A formatter is not safe to share between threads, so each thread keeps its own.
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    std::string name = std::string(locale) + "@calendar=" + calendarKeyword(kind);
    std::string key = name + '|' + std::string(pattern);
    auto& formatter = formatters[key];
    if (!formatter) {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
            icu::Locale(name.c_str()), status);
        if (U_FAILURE(status)) {
            // Erasing the empty slot that operator[] made keeps no null entry behind; the failure
            // gives an empty string and a later call tries to build again.
            formatters.erase(key);
            return {};
        }
        // The formatter takes ownership of a fresh Tehran calendar of the requested kind, in place
        // of the locale's own calendar and zone.
        made->adoptCalendar(calendar(kind).release());
        formatter = std::move(made);
    }
    icu::UnicodeString out;
    formatter->format(toUDate(instant), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

}  // namespace qv
