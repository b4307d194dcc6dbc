#include "WidgetCore/Dates.h"

#include <memory>

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "WidgetCore/CalendarSystem.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Iso8601.h"

namespace qv::Dates {
namespace {

// Reads the fields of a strict "yyyy-MM-dd" with ICU. The reading is done in UTC, which has
// no clock changes: a non-lenient Tehran reading refuses days whose midnight was skipped.
std::optional<CalendarSystem::Date> parseKey(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString(u"yyyy-MM-dd"), icu::Locale("en_US_POSIX@calendar=gregorian"),
                                    status);
    if (U_FAILURE(status)) return std::nullopt;
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    formatter.setLenient(false);
    icu::ParsePosition position(0);
    icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UDate parsed = formatter.parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() == 0) return std::nullopt;

    std::unique_ptr<icu::Calendar> utc(formatter.getCalendar()->clone());
    utc->setTime(parsed, status);
    CalendarSystem::Date date{utc->get(UCAL_EXTENDED_YEAR, status), utc->get(UCAL_MONTH, status) + 1,
                              utc->get(UCAL_DATE, status)};
    if (U_FAILURE(status)) return std::nullopt;
    return date;
}

}  // namespace

std::optional<Instant> day(std::string_view text) {
    auto date = parseKey(text);
    if (!date) return std::nullopt;
    auto start = IranianCalendar::gregorian().instant(*date);
    // Only the exact key of that day reads: no one-digit fields, no spaces, nothing after.
    if (!start || IranianCalendar::key(*start) != text) return std::nullopt;
    return start;
}

std::optional<Instant> observation(std::string_view text) { return iso8601::parseEither(text); }

std::string display(Instant instant, std::string_view language, std::string_view calendar, bool time) {
    const char* locale = language == "fa" ? "fa_IR" : "en_US";
    if (time) return formatTehran(instant, "HH:mm:ss", locale, CalendarSystem::Kind::gregorian);
    if (calendar == "jalali") return formatTehran(instant, "yyyy/MM/dd", locale, CalendarSystem::Kind::persian);
    return formatTehran(instant, "yyyy-MM-dd", locale, CalendarSystem::Kind::gregorian);
}

std::string widget(Instant instant, std::string_view language, std::string_view calendar) {
    if (calendar == "both")
        return display(instant, language, "jalali", false) + "  \u2022  " + display(instant, language, "gregorian", false);
    return display(instant, language, calendar, false);
}

}  // namespace qv::Dates
