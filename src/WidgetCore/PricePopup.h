#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Instant.h"
#include "WidgetCore/PopupDuration.h"
#include "WidgetCore/Rate.h"
#include "WidgetCore/WidgetSize.h"

namespace qv {

// One row of the price popup.
struct PopupQuote {
    std::string id;
    double price = 0;  // the new value to show
    int direction = 0;  // +1 rise, -1 fall
    std::optional<double> previousPrice;

    bool operator==(const PopupQuote&) const = default;  // a NaN price is never equal
};

// The bounce of a row's price text as its count-up settles.
struct SettleMotion {
    double scale = 1;
    double offset = 0;  // points
    bool operator==(const SettleMotion&) const = default;
};

// The state behind the price popup: its rows, when it began, and each row's count-up
// from the old price to the new one. Plain arithmetic on values and given moments.
class PricePopup {
public:
    static constexpr double duration = 4.8;
    static constexpr double countDelay = 0.25;
    static constexpr double countDuration = 1.0;
    static constexpr std::size_t maxRows = 6;

    // Set by the owner before each record.
    double displayDuration = duration;
    bool animated = true;

    // Display duration of the popupTiming setting: 4.8 s, 6.8 s ("long") or 9.8 s ("extended").
    static double lifetime(PopupDuration popupTiming);

    // The rows of one applied frame, in watchlist order: assets that moved (+1/-1) and
    // whose card value is usable; the previous card value when there is one.
    static std::vector<PopupQuote> quotes(const std::map<std::string, int>& changes,
                                          const std::map<std::string, Rate>& rates,
                                          const std::vector<std::string>& selected,
                                          const std::map<std::string, Rate>& previous);

    const std::vector<PopupQuote>& quotes() const { return quotes_; }
    const std::optional<Instant>& startedAt() const { return startedAt_; }

    // Merges a batch into the popup (at most six rows; later batches never lengthen it).
    void record(const std::vector<PopupQuote>& batch, Instant at);
    void expire(Instant at);
    void order(const std::vector<std::string>& ids);
    void clear();

    double displayPrice(const PopupQuote& row, Instant at) const;
    int displayDirection(const PopupQuote& row, Instant at) const;
    bool settled(const PopupQuote& row, Instant at) const;
    SettleMotion settleMotion(const PopupQuote& row, Instant at) const;
    double opacity(Instant at) const;

    // Width of the floating widget for the count; 52 points a row (1 to 6) plus 60.
    static WidgetSize size(int count, bool compact);
    // The popup frame in a y-down space: top or bottom right of `work`, kept clear of
    // `occupied` (the floating widget) when it can be.
    static CardBounds placement(const CardBounds& work, const std::optional<CardBounds>& occupied, int count,
                                bool compact, bool bottom);
    static CardBounds placement(const CardBounds& work, const std::optional<CardBounds>& occupied, WidgetSize size,
                                bool bottom);

private:
    struct Count {
        double from = 0;
        Instant startedAt;
        double duration = 0;  // zero or less: no count
        double value(double target, Instant at) const;
        Instant end() const { return startedAt + duration; }
    };

    const Count* count(const PopupQuote& row) const;

    std::vector<PopupQuote> quotes_;
    std::optional<Instant> startedAt_;
    std::map<std::string, Count> counts_;
};

}  // namespace qv
