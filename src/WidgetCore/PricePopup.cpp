/*
 * Keeps the state of the price popup and works out where its frame goes. quotes() picks the moved,
 * priced assets of one update. record() merges them into at most six rows and starts a smoothed
 * count-up per row from its previous price. The popup's start time, set by the first non-empty
 * batch, fixes when it fades, so later batches cannot extend it. The display queries (price,
 * direction, settled, bounce, opacity) depend only on that state and a given moment, so the owner
 * can call them on every frame.
 */
#include "WidgetCore/PricePopup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "WidgetCore/MacDesign.h"
#include "WidgetCore/PopupTiming.h"

namespace qv {

namespace {

// Seconds the bounce lasts after a count ends.
constexpr double settleLength = 0.55;
constexpr double rowHeight = 52;
constexpr double chromeHeight = 60;
constexpr double edgeMargin = 16;
constexpr double widgetGap = 12;

// A price is shown only if it is finite and above zero.
bool usable(double price) { return std::isfinite(price) && price > 0; }
bool whole(double value) { return std::isfinite(value) && std::floor(value) == value; }

}  // namespace

// Returns from before the start, the target at or after the end, and a smoothstep blend in
// between. From 100 to a target of 200, a quarter of the way through gives s = 0.15625 and
// 115.625, rounded to 116 because both ends are whole. A zero or negative duration gives the
// target at once.
double PricePopup::Count::value(double target, Instant at) const {
    if (!(duration > 0)) return target;
    if (!(at < startedAt + duration)) return target;
    if (!(at > startedAt)) return from;
    const double p = std::clamp((at - startedAt) / duration, 0.0, 1.0);
    const double s = p * p * (3 - 2 * p);
    const double value = s * target + (1 - s) * from;
    // Whole prices count in whole numbers.
    return whole(from) && whole(target) ? std::round(value) : value;
}

// The normal setting falls through to the 4.8 s default.
double PricePopup::lifetime(PopupDuration popupTiming) {
    switch (popupTiming) {
    case PopupDuration::longer: return 6.8;
    case PopupDuration::extended: return 9.8;
    case PopupDuration::normal: break;
    }
    return duration;
}

std::vector<PopupQuote> PricePopup::quotes(const std::map<std::string, int>& changes,
                                           const std::map<std::string, Rate>& rates,
                                           const std::vector<std::string>& selected,
                                           const std::map<std::string, Rate>& previous) {
    std::vector<PopupQuote> rows;
    for (const auto& id : selected) {
        auto change = changes.find(id);
        // Only a move of exactly +1 or -1 makes a row. A change of 0 or any other value, no entry,
        // a missing rate, or a rate without a card price all skip the asset.
        if (change == changes.end() || (change->second != 1 && change->second != -1)) continue;
        auto rate = rates.find(id);
        if (rate == rates.end()) continue;
        auto price = rate->second.cardPrice();
        if (!price) continue;
        std::optional<double> before;
        // previousPrice stays empty when the asset had no previous rate or that rate has no card
        // price.
        if (auto old = previous.find(id); old != previous.end()) before = old->second.cardPrice();
        rows.push_back(PopupQuote{id, *price, change->second, before});
    }
    return rows;
}

void PricePopup::record(const std::vector<PopupQuote>& batch, Instant at) {
    if (batch.empty()) return;
    // A popup past its display time is cleared first, so this batch starts a fresh one with its
    // own start time.
    expire(at);
    const Instant base = startedAt_.value_or(at);
    // Count-ups end 2.3 s before the popup does: the fade-out plus one count.
    const Instant latestEnd = base + (displayDuration - PopupTiming::fadeOut - countDuration);

    // With a 4.8 s display starting at 0, latestEnd is 2.5 s. A row recorded at 0 counts from 0.25
    // s for 1 s. A row recorded at 2.0 s counts for 0.25 s. One recorded at 2.4 s gets a negative
    // length and no count.
    for (const auto& row : batch) {
        // Rows with no id, an unusable price, or a direction other than ±1 are dropped silently.
        if (row.id.empty() || !usable(row.price) || (row.direction != 1 && row.direction != -1)) continue;
        auto shown = std::find_if(quotes_.begin(), quotes_.end(), [&](const PopupQuote& q) { return q.id == row.id; });
        if (shown == quotes_.end()) {
            // A new asset that arrives while six rows are shown is dropped, not swapped in.
            if (quotes_.size() >= maxRows) continue;
            // With no usable previous price, the count starts and ends at the new price, so no
            // motion shows.
            const double from = row.previousPrice && usable(*row.previousPrice) ? *row.previousPrice : row.price;
            counts_[row.id] = Count{from, at + countDelay, std::min(latestEnd - at - countDelay, countDuration)};
            quotes_.push_back(row);
            continue;
        }
        // An unchanged price for a row already shown keeps its running count.
        if (shown->price == row.price) continue;
        // Continue from what is on screen now.
        double onScreen = shown->price;
        if (auto running = counts_.find(row.id); animated && running != counts_.end())
            onScreen = running->second.value(shown->price, at);
        // If a count from 100 to 200 is halfway at 150 when 180 arrives, the new count runs from
        // 150 to 180 starting now, with no delay.
        const double from = usable(onScreen) ? onScreen : row.price;
        counts_[row.id] = Count{from, at, std::min(latestEnd - at, countDuration)};
        *shown = row;
    }
    // Only the first batch that leaves rows sets the start time, so later batches never lengthen
    // the popup.
    if (!quotes_.empty() && !startedAt_) startedAt_ = at;
}

void PricePopup::expire(Instant at) {
    // Clears once the display duration has passed since the start; does nothing before the first
    // batch.
    if (startedAt_ && !(at < *startedAt_ + displayDuration)) clear();
}

// Rebuilds the rows in the given order and drops rows whose id is not listed. Their counts stay in
// counts_ until clear().
void PricePopup::order(const std::vector<std::string>& ids) {
    std::vector<PopupQuote> ordered;
    for (const auto& id : ids) {
        auto row = std::find_if(quotes_.begin(), quotes_.end(), [&](const PopupQuote& q) { return q.id == id; });
        if (row != quotes_.end()) ordered.push_back(*row);
    }
    quotes_ = std::move(ordered);
}

void PricePopup::clear() {
    quotes_.clear();
    counts_.clear();
    startedAt_.reset();
}

// Returns null when the row's id has no count, as after clear() or for a row never recorded.
const PricePopup::Count* PricePopup::count(const PopupQuote& row) const {
    auto found = counts_.find(row.id);
    return found == counts_.end() ? nullptr : &found->second;
}

double PricePopup::displayPrice(const PopupQuote& row, Instant at) const {
    const Count* c = count(row);
    // When not animated, or when there is no count, the final price shows at once.
    if (!animated || !c) return row.price;
    return c->value(row.price, at);
}

int PricePopup::displayDirection(const PopupQuote& row, Instant at) const {
    const Count* c = count(row);
    // While a count runs, the arrow follows the on-screen motion from `from` to the price, which
    // can differ from the row's own direction after a retarget. Once the count ends, or with no
    // count, the recorded direction is used.
    if (animated && c && c->duration > 0 && at < c->end()) {
        if (at < c->startedAt) return 0;  // no arrow until the count starts
        if (row.price > c->from) return 1;
        if (row.price < c->from) return -1;
    }
    return row.direction;
}

bool PricePopup::settled(const PopupQuote& row, Instant at) const {
    const Count* c = count(row);
    if (!animated || !c || !(c->duration > 0)) return true;
    return !(at < c->end());
}

SettleMotion PricePopup::settleMotion(const PopupQuote& row, Instant at) const {
    const Count* c = count(row);
    if (!animated || !c || !(c->duration > 0)) return {};
    const double t = at - c->end();
    // Halfway through the window, at 0.275 s, sin is 1, giving a scale of 1.1 and an offset of -2
    // points. Outside the window, the default (1, 0) applies.
    if (!(t >= 0 && t < settleLength)) return {};
    const double s = std::sin(std::numbers::pi * t / settleLength);
    return {1 + 0.1 * s * s, -2 * s * s};
}

double PricePopup::opacity(Instant at) const {
    // Zero with no start time or no rows; the fade itself comes from PopupTiming.
    if (!startedAt_ || quotes_.empty()) return 0;
    return PopupTiming::opacity(*startedAt_, at, displayDuration, animated);
}

WidgetSize PricePopup::size(int count, bool compact) {
    // The height uses the row count clamped to 1..6. Three rows give 3 × 52 + 60 = 216 points,
    // while 0 or 9 give 112 or 372.
    const int rows = std::clamp(count, 1, static_cast<int>(maxRows));
    return {MacDesign::size(count, compact).width, rows * rowHeight + chromeHeight};
}

CardBounds PricePopup::placement(const CardBounds& work, const std::optional<CardBounds>& occupied, int count,
                                 bool compact, bool bottom) {
    return placement(work, occupied, size(count, compact), bottom);
}

CardBounds PricePopup::placement(const CardBounds& work, const std::optional<CardBounds>& occupied, WidgetSize size,
                                 bool bottom) {
    // The frame shrinks to fit the work area less its margins, but never below 1 point.
    const double width = std::min(size.width, std::max(work.width - 2 * edgeMargin, 1.0));
    const double height = std::min(size.height, std::max(work.height - 2 * edgeMargin, 1.0));
    // With work (0, 0, 1000, 800), a size of 300 × 216 and top placement, x = 684 and y = 16. A
    // widget at (700, 10, 200, 100) overlaps, so the popup moves to y = 10 + 100 + 12 = 122, which
    // fits since 122 + 216 ≤ 784.
    double x = std::max(work.x, work.x + work.width - width - edgeMargin);
    double y = bottom ? std::max(work.y, work.y + work.height - height - edgeMargin)
                      : std::min(work.y + edgeMargin, work.y + work.height - height);
    if (occupied) {
        const CardBounds& o = *occupied;
        const bool overlaps = x < o.x + o.width && x + width > o.x && y < o.y + o.height && y + height > o.y;
        if (overlaps) {
            // Above the widget at the bottom, below it at the top; else beside it on its left.
            const double moved = bottom ? o.y - widgetGap - height : o.y + o.height + widgetGap;
            const bool fits = bottom ? moved >= work.y + edgeMargin
                                     : moved + height <= work.y + work.height - edgeMargin;
            if (fits) y = moved;
            else x = std::max(work.x, o.x - width - widgetGap);
        }
    }
    return {x, y, width, height};
}

}  // namespace qv
