#pragma once

#include <optional>
#include <string>

#include "WidgetCore/Instant.h"
#include "WidgetCore/JsonFwd.h"

namespace qv {

// One sample of an asset's price history as the market service sends it.
struct HistoryDay {
    std::string date;  // a day key "yyyy-MM-dd" or an internet date-time
    std::optional<double> price;

    HistoryDay() = default;
    HistoryDay(std::string date, std::optional<double> price) : date(std::move(date)), price(price) {}

    const std::string& id() const { return date; }

    // "date" is a required string; "price" may be missing or null, any other non-number fails.
    static HistoryDay fromJson(const json::Json& value);
    json::OrderedJson toJson() const;

    // Where the sample sits in time: the date-time (with or without fractional seconds), or the
    // start of the Tehran day the key names; nullopt when none of them reads.
    std::optional<Instant> timestamp() const;

    bool operator==(const HistoryDay&) const = default;
};

}  // namespace qv
