/*
 * Reads and writes one price sample and finds its point in time from the date text.
 */
#include "WidgetCore/HistoryDay.h"

#include "WidgetCore/Dates.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"

namespace qv {

HistoryDay HistoryDay::fromJson(const json::Json& value) {
    json::requireObject(value, "history day");
    return HistoryDay(json::requireString(value, "date"), json::optionalDouble(value, "price"));
}

json::OrderedJson HistoryDay::toJson() const {
    json::OrderedJson o;
    o["date"] = date;
    if (price) o["price"] = *price;
    return o;
}

std::optional<Instant> HistoryDay::timestamp() const {
    // A date-time is tried first, and only then a plain day key through Dates::day.
    if (auto instant = iso8601::parseEither(date)) return instant;
    return Dates::day(date);
}

}  // namespace qv
