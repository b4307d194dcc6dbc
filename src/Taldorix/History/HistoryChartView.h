#pragma once

// The history chart drawn with QPainter: an area and a line per segment, a dot per recorded
// price, the dashed average, both axes, and under the pointer a mark on the nearest recorded
// point with a tooltip. The layout is built again only when the data, the period, the
// language, the calendar or the size changes; moving the pointer only repaints.

#include <functional>
#include <optional>
#include <string>

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "Taldorix/History/HistoryChartLayout.h"

namespace qv {

struct HistoryChartLook {
    QColor line;  // the positive or the negative colour
    QColor secondary;
    QColor background;
    QColor foreground;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// What the tooltip says about a hovered point.
struct HistoryTooltip {
    QString label;
    QString price;
};

// Draws the chart of `layout` (in the chart's own coordinates) and, when `hovered` is a
// position in its points, the hover marks and `tooltip`.
void paintHistoryChart(QPainter& painter, const HistoryChartLayout& layout, const HistoryChartLook& look,
                       std::optional<std::size_t> hovered, const HistoryTooltip& tooltip);

// The hover marks and the tooltip of the point at `hovered` alone.
void paintHistoryHover(QPainter& painter, const HistoryChartLayout& layout, const HistoryChartLook& look,
                       std::size_t hovered, const HistoryTooltip& tooltip);

class HistoryChartView : public QWidget {
    Q_OBJECT
public:
    // The chart sits this far inside the widget; the tooltip may reach into the margin.
    static constexpr int margin = 20;

    explicit HistoryChartView(QWidget* parent = nullptr);

    void setData(const HistorySummary& summary, int period, Language language, const std::string& calendar);
    void setLook(const HistoryChartLook& look);
    // The tooltip's price text of a price.
    void setQuote(std::function<QString(double)> quote);

    // The hovered recorded day; none when the pointer is off the points.
    const std::optional<HistoryDay>& hovered() const { return hovered_; }
    void clearHover();
    // Moves the hover as a pointer at `position` (widget coordinates) would.
    void hoverAt(QPointF position);

    const HistoryChartLayout& layout();
    int layoutRuns() const { return layoutRuns_; }
    QSize minimumSizeHint() const override { return {120, 160}; }

signals:
    void hoveredChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(std::optional<std::size_t> point);

    HistorySummary summary_{{}};
    int period_ = 7;
    Language language_ = Language::english;
    std::string calendar_;
    HistoryChartLook look_;
    std::function<QString(double)> quote_;
    HistoryChartLayout layout_;
    QPixmap base_;
    bool dirty_ = true;
    int layoutRuns_ = 0;
    std::optional<std::size_t> hoveredPoint_;
    std::optional<HistoryDay> hovered_;
};

}  // namespace qv
