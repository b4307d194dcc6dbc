/*
 * Turns a HistorySummary into pixel geometry for one chart size. The constructor runs in a fixed
 * order: it reads the points and value range, builds the value marks (whose label widths set the
 * plot rect), converts those marks to y, fixes the time range, then builds dots, segment paths,
 * the average line and the time marks. x, y and dateAt map between values and pixels, and pointAt
 * hit-tests the pointer. Any change to the plot rect or to the time range must come before the
 * steps that read them.
 */
#include "Taldorix/History/HistoryChartLayout.h"

#include <algorithm>
#include <cmath>

#include "WidgetCore/PriceText.h"
#include "WidgetCore/SmoothCurve.h"

namespace qv {
namespace {

constexpr double labelGap = 6;
constexpr double edgeInset = 6;  // keeps the first and last dots inside the plot
constexpr double curveSpacing = 6;  // fewer pixels per point than this: straight lines

// A round step that cuts the range into about four parts.
double niceStep(double range) {
    // Example: range 37 gives raw 9.25, magnitude 1 and r 9.25, so the step is 10. Range 0.9 gives
    // raw 0.225, magnitude 0.1 and r 2.25, so the step is 0.25.
    const double raw = range / 4;
    // A zero, negative, NaN or infinite range falls back to a step of 1.
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double r = raw / magnitude;
    const double nice = r <= 1 ? 1 : r <= 2 ? 2 : r <= 2.5 ? 2.5 : r <= 5 ? 5 : 10;
    return nice * magnitude;
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

void addCurve(QPainterPath& path, const std::vector<QPointF>& at) {
    std::vector<CurvePoint> curve;
    curve.reserve(at.size());
    for (const QPointF& p : at) curve.push_back({p.x(), p.y()});
    const std::vector<CurvePoint> controls = SmoothCurve::controls(curve);
    path.moveTo(at.front());
    // SmoothCurve is expected to return the start point plus three controls per later point. Any
    // other count falls back to straight lines.
    if (controls.size() == 3 * at.size() - 2) {
        for (std::size_t i = 1; i + 2 < controls.size(); i += 3)
            path.cubicTo(controls[i].x, controls[i].y, controls[i + 1].x, controls[i + 1].y, controls[i + 2].x,
                         controls[i + 2].y);
    } else {
        // Two points at the same moment: straight lines cannot overshoot either.
        for (std::size_t i = 1; i < at.size(); ++i) path.lineTo(at[i]);
    }
}

}  // namespace

HistoryChartLayout::HistoryChartLayout(const HistorySummary& summary, int period, Language language,
                                       const std::string& calendar, QSizeF chartSize, const QFontMetricsF& axisFont)
    : size(chartSize) {
    points = HistoryChart::points(summary.days, period);
    domain = HistoryChart::yDomain(summary);
    labelHeight = axisFont.height();

    // The value axis: round values inside the range, labelled at the trailing edge.
    const double step = niceStep(domain.upper - domain.lower);
    double labelWidth = 0;
    // The first mark is the lowest multiple of the step at or above the lower bound. At most 12
    // marks are made.
    for (double v = std::ceil(domain.lower / step) * step; v <= domain.upper && valueMarks.size() < 12; v += step) {
        // `position` holds the value for now; it becomes a y once the plot height is known.
        Mark mark{v, qt(PriceText::format(v, language)), true};
        labelWidth = std::max(labelWidth, axisFont.horizontalAdvance(mark.label));
        valueMarks.push_back(std::move(mark));
    }
    // Half a label height at the top lets the highest mark's label sit centred on its line.
    const double top = labelHeight / 2;
    plot = QRectF(0, top, std::max(0.0, size.width() - labelWidth - labelGap),
                  std::max(0.0, size.height() - top - labelHeight - labelGap));
    // This runs only now, because the plot rect depended on the widest label.
    for (Mark& mark : valueMarks) mark.position = y(mark.position);

    // The time range: the points' own, widened around a single moment.
    if (!points.empty()) {
        from = to = points.front().date;
        for (const auto& p : points) {
            from = std::min(from, p.date);
            to = std::max(to, p.date);
        }
    }
    // With a single moment, or with no points, the range is widened by 1.5 h (24-hour view) or 12
    // h so that x has a span.
    if (!(to - from > 0)) {
        const double half = period == 1 ? 5400 : 43200;
        from = from - half;
        to = to + half;
    }

    dots.reserve(points.size());
    for (const auto& p : points) dots.emplace_back(x(p.date), y(p.price));
    const double baseline = plot.bottom();
    // Under 6 px per point, curves are replaced by straight line pieces and a polygon fill.
    const bool crowded = points.size() > 1 && plot.width() / static_cast<double>(points.size()) < curveSpacing;
    for (std::size_t start = 0; start < points.size();) {
        std::size_t end = start;
        while (end < points.size() && points[end].segment == points[start].segment) ++end;
        Segment segment;
        // A one-point segment still adds an empty Segment, so segments has one entry per segment
        // run.
        if (end - start >= 2) {
            const std::vector<QPointF> run(dots.begin() + static_cast<std::ptrdiff_t>(start),
                                           dots.begin() + static_cast<std::ptrdiff_t>(end));
            if (crowded) {
                segment.lines.reserve(static_cast<qsizetype>(run.size()));
                for (std::size_t i = 1; i < run.size(); ++i) segment.lines.append(QLineF(run[i - 1], run[i]));
                // The fill closes down to the plot bottom under the last and first points.
                segment.areaPolygon = QPolygonF(QList<QPointF>(run.begin(), run.end()));
                segment.areaPolygon << QPointF(run.back().x(), baseline) << QPointF(run.front().x(), baseline);
            } else {
                addCurve(segment.line, run);
                segment.area = segment.line;
                segment.area.lineTo(run.back().x(), baseline);
                segment.area.lineTo(run.front().x(), baseline);
                segment.area.closeSubpath();
            }
        }
        segments.push_back(std::move(segment));
        start = end;
    }
    if (summary.average) averageY = y(*summary.average);

    // The time axis: labels centred on their marks, dropped where they would collide or run
    // off the chart.
    double lastRight = -1e9;
    for (Instant mark : HistoryChart::ticks(from, to, period, calendar)) {
        Mark tick{x(mark), qt(HistoryChart::axisLabel(mark, period, language, calendar)), true};
        const double width = axisFont.horizontalAdvance(tick.label);
        const double left = tick.position - width / 2;
        // A label is shown only if it lies fully inside the chart and starts at least labelGap
        // after the last shown label. Hidden labels still keep their marks.
        tick.labelShown = left >= 0 && left + width <= size.width() && left >= lastRight + labelGap;
        if (tick.labelShown) lastRight = left + width;
        timeMarks.push_back(std::move(tick));
    }
}

double HistoryChartLayout::x(Instant date) const {
    const double span = to - from;
    const double width = std::max(0.0, plot.width() - 2 * edgeInset);
    // Both ends are inset by 6 px. A zero span puts every date at the centre.
    return plot.left() + edgeInset + (span > 0 ? (date - from) / span * width : width / 2);
}

double HistoryChartLayout::y(double price) const {
    const double span = domain.upper - domain.lower;
    // A zero value span draws every price at mid-height.
    return plot.bottom() - (span > 0 ? (price - domain.lower) / span * plot.height() : plot.height() / 2);
}

// The inverse of x: `offset` is measured from the plot's left edge, and widths of 6 px inset or
// less give none.
std::optional<Instant> HistoryChartLayout::dateAt(double offset) const {
    const double width = plot.width() - 2 * edgeInset;
    if (!(width > 0)) return std::nullopt;
    return from + (offset - edgeInset) / width * (to - from);
}

std::optional<std::size_t> HistoryChartLayout::pointAt(QPointF pointer) const {
    // Outside the plot rect nothing is picked, even when points exist.
    if (!plot.contains(pointer)) return std::nullopt;
    const auto date = dateAt(pointer.x() - plot.left());
    if (!date) return std::nullopt;
    return HistoryChart::nearest(points, *date);
}

}  // namespace qv
