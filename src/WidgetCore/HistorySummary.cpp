/*
 * Cleans a price history and summarizes it. The constructor drops unreadable dates, clears
 * unusable prices and keeps one sample per date text. It then takes low, high, running average and
 * percent change over the present prices in that order. csv writes the cleaned days using
 * priceText.
 */
#include "WidgetCore/HistorySummary.h"

#include <charconv>
#include <cmath>
#include <map>

namespace qv {
namespace {

// Dates that reach the export are internet date-times or day keys, which start with a digit
// and hold only these characters; anything else (a formula, a separator, a line break) is
// kept out of the file even if it got into `days` some other way.
bool exportableDate(const std::string& date) {
    if (date.empty() || date[0] < '0' || date[0] > '9') return false;
    for (char c : date)
        if (!((c >= '0' && c <= '9') || c == '-' || c == ':' || c == '.' || c == '+' || c == 'T' || c == 't' ||
              c == 'Z' || c == 'z'))
            return false;
    return true;
}

}  // namespace

HistorySummary::HistorySummary(const std::vector<HistoryDay>& input) {
    std::map<std::string, HistoryDay> byDate;
    for (const auto& day : input) {
        // Samples whose date reads neither as a date-time nor as a day key are dropped entirely.
        if (!day.timestamp()) continue;
        std::optional<double> price;
        if (day.price && std::isfinite(*day.price) && *day.price > 0) price = day.price;
        // insert_or_assign lets a later sample replace an earlier one with the same text. The map
        // orders days by comparing date strings.
        byDate.insert_or_assign(day.date, HistoryDay(day.date, price));
    }
    std::vector<double> prices;
    for (auto& [date, day] : byDate) {
        if (day.price) prices.push_back(*day.price);
        days.push_back(std::move(day));
    }
    samples = static_cast<std::int64_t>(prices.size());
    // With no usable price, every figure stays empty, but days is still filled.
    if (prices.empty()) return;

    double mean = 0;
    low = high = prices.front();
    for (std::size_t k = 0; k < prices.size(); ++k) {
        const double p = prices[k];
        low = std::min(*low, p);
        high = std::max(*high, p);
        // The running mean avoids one large sum. For example, prices 2, 4, 6 give means 2, 3, 4.
        mean += (p - mean) / static_cast<double>(k + 1);
    }
    average = mean;
    const double first = prices.front(), last = prices.back();
    if (first > 0) {
        const double c = (last - first) / first * 100;
        // For example, a first price of 50 and a last of 55 give a change of 10 percent.
        if (std::isfinite(c)) change = c;
    }
}

std::string HistorySummary::priceText(double value) {
    char buffer[64];
    const double magnitude = std::fabs(value);
    // 9007199254740992 is 2^53. Zero and non-finite values always use fixed form.
    const bool exponent = std::isfinite(value) && value != 0 &&
                          (magnitude < 0.0001 || magnitude > 9007199254740992.0);
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                exponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // Fixed form writes whole numbers without a point, so 100 becomes "100.0".
    if (!exponent && std::isfinite(value) && text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string HistorySummary::csv() const {
    std::string text = "date,price\n";
    for (const auto& day : days) {
        // Dates that fail the character check are left out of the file but stay in days.
        if (!exportableDate(day.date)) continue;
        text += day.date;
        text += ',';
        if (day.price) text += priceText(*day.price);
        text += '\n';
    }
    // An empty history still ends with a blank line after the header.
    if (days.empty()) text += '\n';
    return text;
}

}  // namespace qv
