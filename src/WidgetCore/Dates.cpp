#include "WidgetCore/Dates.h"

#include "WidgetCore/CalendarSystem.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Iso8601.h"

namespace qv::Dates {
namespace {

bool number(std::string_view text, size_t from, size_t count, int& out) {
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<Instant> day(std::string_view text) {
    // A strict "yyyy-MM-dd": four, two and two ASCII digits, nothing around them.
    CalendarSystem::Date date;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !number(text, 0, 4, date.year) ||
        !number(text, 5, 2, date.month) || !number(text, 8, 2, date.day) || date.year < 1)
        return std::nullopt;
    // Refuses 30 February and the like. The start of the day is its first instant, also
    // on the days whose midnight a clock change skipped.
    auto start = IranianCalendar::gregorian().instant(date);
    if (!start || IranianCalendar::key(*start) != text) return std::nullopt;
    return start;
}

std::optional<Instant> observation(std::string_view text) { return iso8601::parseEither(text); }

std::string display(Instant instant, Language language, std::string_view calendar, bool time) {
    const char* locale = language.isPersian() ? "fa_IR" : "en_US";
    if (time) return formatTehran(instant, "HH:mm:ss", locale, CalendarSystem::Kind::gregorian);
    if (calendar == "jalali") return formatTehran(instant, "yyyy/MM/dd", locale, CalendarSystem::Kind::persian);
    return formatTehran(instant, "yyyy-MM-dd", locale, CalendarSystem::Kind::gregorian);
}

std::string widget(Instant instant, Language language, std::string_view calendar) {
    if (calendar == "both")
        return display(instant, language, "jalali", false) + "  \u2022  " + display(instant, language, "gregorian", false);
    return display(instant, language, calendar, false);
}

}  // namespace qv::Dates
