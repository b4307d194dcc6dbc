/*
 * Pure helpers that turn a HistorySummary into what the chart draws. points splits the priced days
 * into segments, yDomain pads the price range, ticks and axisLabel build the time axis, and
 * nearest finds the point under the pointer. gapLimit is used by points, and axisCalendar is used
 * by ticks and axisLabel. HistoryChartLayout calls these and then maps the results to pixels.
 */
#include "Taldorix/History/HistoryChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "WidgetCore/Dates.h"

namespace qv::HistoryChart {

double gapLimit(int period) { return period == 1 ? 5400 : 129600; }

std::vector<PlotPoint> points(const std::vector<HistoryDay>& days, int period) {
    std::vector<PlotPoint> list;
    list.reserve(days.size());
    const double limit = gapLimit(period);
    int segment = 0;
    std::optional<Instant> previous;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const HistoryDay& day = days[i];
        const std::optional<Instant> date = day.timestamp();
        // Example with a 5400 limit: a day 3600 s after the previous dated day stays in the same
        // segment, and one 7200 s after it starts a new one. The test uses the previous day's date
        // even when that day had no price.
        if (date && previous && *date - *previous > limit) ++segment;
        // A skipped day bumps the segment, so its priced neighbours never join. A day without a
        // date also clears `previous`, so the next day makes no gap test.
        if (!day.price || !date) ++segment;
        else list.push_back({i, segment, *date, *day.price});
        previous = date;
    }
    return list;
}

Range yDomain(const HistorySummary& summary) {
    const double low = summary.low.value_or(0);
    const double high = summary.high.value_or(1);
    // Example: low 100, high 110 gives pad max(0.55, 1.2, 1) = 1.2, so the range is [98.8, 111.2].
    // Low 0.5, high 0.6 gives pad 1, so the range is [0, 1.6].
    const double pad = std::max({0.005 * high, 0.12 * (high - low), 1.0});
    return {std::max(low - pad, 0.0), high + pad};
}

bool falling(const HistorySummary& summary) { return summary.change && *summary.change < 0; }

CalendarSystem::Kind axisCalendar(std::string_view calendar) {
    return calendar == "gregorian" ? CalendarSystem::Kind::gregorian : CalendarSystem::Kind::persian;
}

std::vector<Instant> ticks(Instant from, Instant to, int period, std::string_view calendar) {
    std::vector<Instant> marks;
    // The negated test also returns nothing when either bound is NaN.
    if (!(from <= to)) return marks;
    // Hour marks always use the Gregorian calendar; only the day marks follow the setting.
    const CalendarSystem system(period == 1 ? CalendarSystem::Kind::gregorian : axisCalendar(calendar));
    // Whole days from the one holding `from`; a bounded walk even for a wide range.
    Instant day = system.startOfDay(from);
    for (int guard = 0; day <= to && guard < 4000; ++guard, day = system.addingDays(day, 1)) {
        // The 24-hour view also walks the day before `from`, because some of its hours can fall
        // inside the range.
        if (period == 1) {
            const CalendarSystem::Date date = system.date(day);
            for (int hour = 0; hour < 24; hour += 3) {
                const auto mark = system.instant(date, hour);
                if (mark && *mark >= from && *mark <= to) marks.push_back(*mark);
            }
            continue;
        }
        if (day < from) continue;
        if (period == 7) marks.push_back(day);
        else if (const int d = system.date(day).day; (d - 1) % 5 == 0 && d <= 26) marks.push_back(day);
    }
    return marks;
}

std::string axisLabel(Instant date, int period, Language language, std::string_view calendar) {
    const char* locale = language.isPersian() ? "fa_IR" : "en_US";
    // The 24-hour view picks its calendar from the language, not from the setting.
    if (period == 1)
        return formatTehran(date, "h:mm a", locale,
                            language.isPersian() ? CalendarSystem::Kind::persian : CalendarSystem::Kind::gregorian);
    return formatTehran(date, language.isPersian() ? "d LLL" : "MMM d", locale, axisCalendar(calendar));
}

std::string historyLabel(Instant date, int period, Language language, std::string_view calendar) {
    std::string text = Dates::display(date, language, calendar, false);
    if (period == 1) text += " · " + Dates::display(date, language, calendar, true);
    return text;
}

std::optional<std::size_t> nearest(const std::vector<PlotPoint>& points, Instant date) {
    std::optional<std::size_t> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double distance = std::fabs(points[i].date - date);
        // The strict comparison keeps the first of equally distant points.
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Example: a 150-wide chart gives a 142-wide tooltip; from 218 up the width stays at 210.
double tooltipWidth(double chartWidth) { return std::min(chartWidth - 8, 210.0); }

double tooltipCentreX(double plotLeft, double position, double chartWidth) {
    // The centre is clamped between tooltipHalf and chartWidth - tooltipHalf, and the lower bound
    // wins when the chart is narrower than 218. Example: chart 300, plotLeft 0, position 280 gives
    // min(280, 191) = 191.
    return std::max(std::min(plotLeft + position, chartWidth - tooltipHalf), tooltipHalf);
}

}  // namespace qv::HistoryChart
