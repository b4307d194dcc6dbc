#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/HistoryDay.h"

namespace qv {

// A cleaned price history and the figures the history window shows.
struct HistorySummary {
    std::vector<HistoryDay> days;  // one per date text, ascending; only dates that read
    std::optional<double> low;
    std::optional<double> high;
    std::optional<double> average;
    std::optional<double> change;  // percent, first to last present price
    std::int64_t samples = 0;

    // Never fails: unreadable dates are dropped, unusable prices (not finite, zero or
    // negative) become absent, and the later of two days with the same date wins.
    explicit HistorySummary(const std::vector<HistoryDay>& input);

    // "date,price" and one line per day, each ending in a line feed.
    std::string csv() const;

    // The shortest text that reads back to the same double, always with a fraction digit
    // ("100.0", "0.5"); exponent form below 0.0001 and above 2^53 ("1e-05", "1.2e+16").
    static std::string priceText(double value);
};

}  // namespace qv
