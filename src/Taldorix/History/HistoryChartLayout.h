#pragma once

// Where everything of the history chart goes for one summary, period, language, calendar and
// size: the plot area, the scales, one line and one area per segment, the dots, the average,
// and the labelled marks of both axes. Built once per change of those inputs; moving the
// pointer only reads it.

#include <optional>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QPainterPath>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include "Taldorix/History/HistoryChart.h"

namespace qv {

class HistoryChartLayout {
public:
    // Curves where the points stand apart; where they crowd (a few points per pixel column)
    // straight lines look the same and cost far less, so the polygons are filled instead.
    struct Segment {
        QPainterPath line;
        QPainterPath area;  // down to the lower bound of the value range
        QList<QLineF> lines;  // the crowded line, piece by piece
        QPolygonF areaPolygon;
    };
    struct Mark {
        double position = 0;  // x for the time axis, y for the value axis
        QString label;
        bool labelShown = true;  // false where it would run into its neighbour
    };

    HistoryChartLayout() = default;
    HistoryChartLayout(const HistorySummary& summary, int period, Language language, const std::string& calendar,
                       QSizeF size, const QFontMetricsF& axisFont);

    QSizeF size;
    QRectF plot;
    HistoryChart::Range domain;
    Instant from, to;  // the time range across the plot
    std::vector<HistoryChart::PlotPoint> points;
    std::vector<QPointF> dots;  // one per point
    std::vector<Segment> segments;
    std::optional<double> averageY;
    std::vector<Mark> timeMarks;
    std::vector<Mark> valueMarks;
    double labelHeight = 0;

    static constexpr double lineWidth = 2.8;

    // Plot coordinates of the chart widget for a time and a price.
    double x(Instant date) const;
    double y(double price) const;
    // The time at an x offset from the plot's left edge; none when the plot has no width.
    std::optional<Instant> dateAt(double offset) const;
    // The point nearest the pointer (chart coordinates); none outside the plot.
    std::optional<std::size_t> pointAt(QPointF pointer) const;
};

}  // namespace qv
