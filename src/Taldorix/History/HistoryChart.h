#pragma once

// The history chart's plain logic: which recorded prices are drawn and in which unbroken
// segment, the value range, the colour rule, the time axis marks and their labels, the day
// under the pointer and where the tooltip goes. No drawing here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/CalendarSystem.h"
#include "WidgetCore/HistorySummary.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"

namespace qv::HistoryChart {

// Longest time between two neighbouring points that still joins them: 1.5 hours in the
// 24-hour view, 36 hours otherwise.
double gapLimit(int period);

struct PlotPoint {
    std::size_t index = 0;  // of the day in the summary's days
    int segment = 0;
    Instant date;
    double price = 0;
    bool operator==(const PlotPoint&) const = default;
};

// The priced days in order, numbered by segment: a day without price or a gap over the limit
// starts a new one.
std::vector<PlotPoint> points(const std::vector<HistoryDay>& days, int period);

struct Range {
    double lower = 0;
    double upper = 1;
    bool operator==(const Range&) const = default;
};

// Low and high padded by the largest of 0.5 % of the high, 12 % of the spread and 1; the
// lower bound never goes below 0.
Range yDomain(const HistorySummary& summary);

// The chart (and the change card) use the negative colour only for a fall.
bool falling(const HistorySummary& summary);

// The calendar of the day labels: Gregorian only when the setting says so.
CalendarSystem::Kind axisCalendar(std::string_view calendar);

// The time axis marks within [from, to]: every third hour of the Tehran day in the 24-hour
// view, every day in the 7-day view, days 1, 6, 11, 16, 21 and 26 of each month otherwise.
std::vector<Instant> ticks(Instant from, Instant to, int period, std::string_view calendar);

// A mark's label: the hour and minute with am/pm for the 24-hour view, else the abbreviated
// month and the day in the chosen calendar; "fa" in Persian, else English.
std::string axisLabel(Instant date, int period, Language language, std::string_view calendar);

// The date of a recorded point as the tooltip and the day list show it; the 24-hour view adds
// " · " and the time.
std::string historyLabel(Instant date, int period, Language language, std::string_view calendar);

// The position in `points` (the priced days) of the one nearest in time to `date`; the
// earlier one on a tie; none without points.
std::optional<std::size_t> nearest(const std::vector<PlotPoint>& points, Instant date);

inline constexpr double tooltipHalf = 109;
inline constexpr double tooltipTop = 28;
// The tooltip's width and the x of its centre in the chart, kept 109 points inside it.
double tooltipWidth(double chartWidth);
double tooltipCentreX(double plotLeft, double position, double chartWidth);

}  // namespace qv::HistoryChart
