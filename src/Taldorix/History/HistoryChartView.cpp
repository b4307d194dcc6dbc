/*
 * Paints the history chart from a ready HistoryChartLayout and runs the widget that shows it.
 * paintHistoryChart draws the still parts (grid, labels, areas, lines, dots and average), and
 * paintHistoryHover adds the guide, the enlarged dot and the tooltip for one point. The widget
 * keeps its layout until dirty_ is set or the size changes. It also keeps the still chart as a
 * picture in base_, dropped whenever the layout or look changes, so each paint copies base_ and
 * draws only the hover over it. Pointer moves run through hoverAt into setHovered, which records
 * the point and its HistoryDay and emits hoveredChanged.
 */
#include "Taldorix/History/HistoryChartView.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/TextLine.h"
#include "Taldorix/Texts/HistoryTexts.h"

namespace qv {
namespace {

QColor withAlpha(QColor color, double alpha) {
    // Multiplies into the colour's own alpha rather than replacing it, so a colour already at
    // alpha 0.4 asked for 0.5 ends at 0.2.
    color.setAlphaF(static_cast<float>(alpha * color.alphaF()));
    return color;
}

// A symbol size is an area in square points; its circle is as wide as the square's side.
void disc(QPainter& p, QPointF centre, double area, const QColor& color) {
    // Area 300 (the hover halo) gives a side of about 17.3 and a radius of about 8.7; area 65
    // gives a radius of about 4.
    const double r = std::sqrt(area) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre, r, r);
}

void paintTooltip(QPainter& p, const HistoryChartLayout& layout, const HistoryChartLook& look, double position,
                  const HistoryTooltip& tooltip) {
    const QFont labelFont = kit::font(10);
    const QFont priceFont = kit::font(19, true);
    const QFontMetricsF labelMetrics(labelFont), priceMetrics(priceFont);
    const double width = HistoryChart::tooltipWidth(layout.size.width());
    // A chart too narrow for a tooltip gets a width of zero or less, and then nothing is drawn at
    // all.
    if (width <= 0) return;
    // 12 padding, the label line, a 5 gap, the price line and 12 padding; the inside rectangle and
    // the price line's offset below use the same numbers.
    const double height = 12 + labelMetrics.height() + 5 + priceMetrics.height() + 12;
    // The centre comes from the hovered x as an offset inside the plot, and the box is centred
    // vertically on tooltipTop.
    const double centre = HistoryChart::tooltipCentreX(layout.plot.left(), position - layout.plot.left(),
                                                       layout.size.width());
    const QRectF box(centre - width / 2, HistoryChart::tooltipTop - height / 2, width, height);

    // A soft shadow 4 down, then the card and its hairline.
    p.setPen(Qt::NoPen);
    // Four rings from widest to narrowest, each about 3% black, so where they overlap near the
    // card the shadow builds up to about 12%. The outermost ring grows 12 px and the innermost 3
    // px; the corner radius grows by half the growth so the corners stay concentric.
    for (int ring = 4; ring >= 1; --ring) {
        const double grow = ring * 3.0;
        p.setBrush(QColor(0, 0, 0, static_cast<int>(255 * 0.12 / 4)));
        p.drawRoundedRect(box.translated(0, 4).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), 16 + grow / 2,
                          16 + grow / 2);
    }
    p.setBrush(look.background);
    p.setPen(QPen(withAlpha(look.secondary, 0.16), 1));
    p.drawRoundedRect(box, 16, 16);

    // The text starts at the leading edge: the right one in right-to-left layouts.
    const Qt::Alignment leading = (look.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    const QRectF inside = box.adjusted(12, 12, -12, -12);
    p.setFont(labelFont);
    p.setPen(look.secondary);
    const QString label = labelMetrics.elidedText(tooltip.label, Qt::ElideRight, inside.width());
    kit::drawLine(p, inside, leading, label, look.direction);
    p.setFont(priceFont);
    p.setPen(look.foreground);
    const QString price = priceMetrics.elidedText(tooltip.price, Qt::ElideRight, inside.width());
    // The price starts one label height plus 5 below the label, the same gap counted into the
    // height.
    kit::drawLine(p, inside.adjusted(0, labelMetrics.height() + 5, 0, 0), leading, price, look.direction);
}

}  // namespace

void paintHistoryChart(QPainter& p, const HistoryChartLayout& layout, const HistoryChartLook& look,
                       std::optional<std::size_t> hovered, const HistoryTooltip& tooltip) {
    // The order of drawing matters: the grid first so the area and line cover it, then the dots
    // over the line, the average over them, and the hover last.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF plot = layout.plot;
    const QColor grid = withAlpha(look.secondary, 0.18);
    const QFont axisFont = kit::font(10);
    p.setFont(axisFont);

    // Axes: grid lines, ticks and labels (values at the trailing edge of the plot).
    p.setPen(QPen(grid, 0.8));
    // Value marks give horizontal grid lines; time marks give vertical ones plus a 4 px tick below
    // the plot.
    for (const auto& mark : layout.valueMarks) p.drawLine(QPointF(plot.left(), mark.position), QPointF(plot.right(), mark.position));
    for (const auto& mark : layout.timeMarks) {
        p.drawLine(QPointF(mark.position, plot.top()), QPointF(mark.position, plot.bottom()));
        p.drawLine(QPointF(mark.position, plot.bottom()), QPointF(mark.position, plot.bottom() + 4));
    }
    p.setPen(look.secondary);
    const double labelHeight = layout.labelHeight;
    // Every value label is drawn; labelShown is consulted only for time labels. Each one sits from
    // 6 px right of the plot to the widget's width, centred on its mark.
    for (const auto& mark : layout.valueMarks)
        kit::drawLine(p,
                      QRectF(plot.right() + 6, mark.position - labelHeight / 2, layout.size.width() - plot.right() - 6,
                             labelHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, mark.label, look.direction);
    // Each time label gets a 200 px box centred on its mark, 6 px below the plot.
    for (const auto& mark : layout.timeMarks)
        if (mark.labelShown)
            kit::drawLine(p, QRectF(mark.position - 100, plot.bottom() + 6, 200, labelHeight),
                          Qt::AlignHCenter | Qt::AlignTop, mark.label, look.direction);

    // Area, line and dots per segment.
    QLinearGradient fill(QPointF(0, plot.top()), QPointF(0, plot.bottom()));
    // The fill fades from 30% of the line's alpha at the plot top to nothing at its bottom.
    fill.setColorAt(0, withAlpha(look.line, 0.3));
    fill.setColorAt(1, withAlpha(look.line, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A segment may hold the smooth area, the crowded polygon or both, so each is checked on its
    // own.
    for (const auto& segment : layout.segments) {
        if (!segment.area.isEmpty()) p.drawPath(segment.area);
        if (segment.areaPolygon.isEmpty()) continue;
        // The crowded area's only slanted edge lies under the line, so its edges need no
        // smoothing, which costs most of its fill.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawPolygon(segment.areaPolygon);
        // Smoothing is switched back on so the lines and dots after it are drawn smooth.
        p.setRenderHint(QPainter::Antialiasing, true);
    }
    // Round caps and joins for the smooth paths.
    p.setPen(QPen(look.line, HistoryChartLayout::lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (const auto& segment : layout.segments)
        if (!segment.line.isEmpty()) p.drawPath(segment.line);
    // A crowded line is drawn piece by piece with square ends, which fill its joins; at about a
    // pixel per piece that looks the same as round joins and costs a fifth of them.
    p.setPen(QPen(look.line, HistoryChartLayout::lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    for (const auto& segment : layout.segments)
        if (!segment.lines.isEmpty()) p.drawLines(segment.lines);
    // Every dot is the same small disc: drawn once, then stamped.
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1;
    // ceil(sqrt(10) + 2) = ceil(5.16) = 6: the 3.16 px disc plus a pixel on each side for its
    // smoothed edge.
    const int side = static_cast<int>(std::ceil(std::sqrt(10.0) + 2));
    QPixmap stamp(QSize(side, side) * ratio);
    stamp.setDevicePixelRatio(ratio);
    stamp.fill(Qt::transparent);
    {
        QPainter s(&stamp);
        s.setRenderHint(QPainter::Antialiasing, true);
        disc(s, QPointF(side / 2.0, side / 2.0), 10, look.line);
    }
    // Shifted by half the side so the disc's centre lands on the dot.
    for (const QPointF& at : layout.dots) p.drawPixmap(at - QPointF(side / 2.0, side / 2.0), stamp);

    // The average, dashed 4 on and 4 off.
    if (layout.averageY) {
        // Flat caps keep each dash exactly 4 long.
        QPen dash(withAlpha(look.secondary, 0.4), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dash.setDashPattern({4, 4});
        dash.setMiterLimit(10);
        p.setPen(dash);
        p.drawLine(QPointF(plot.left(), *layout.averageY), QPointF(plot.right(), *layout.averageY));
    }

    if (hovered) paintHistoryHover(p, layout, look, *hovered, tooltip);
}

void paintHistoryHover(QPainter& p, const HistoryChartLayout& layout, const HistoryChartLook& look,
                       std::size_t hovered, const HistoryTooltip& tooltip) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF plot = layout.plot;
    // A hovered index past the dots draws nothing.
    if (hovered < layout.dots.size()) {
        const QPointF at = layout.dots[hovered];
        p.setPen(QPen(withAlpha(look.line, 0.45), 1));
        p.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
        // A faint halo about 17 px wide under a solid disc about 8 px wide.
        disc(p, at, 300, withAlpha(look.line, 0.18));
        disc(p, at, 65, look.line);
        paintTooltip(p, layout, look, at.x(), tooltip);
    }
}

HistoryChartView::HistoryChartView(QWidget* parent) : QWidget(parent) {
    // Tracking delivers moves without a button held; Qt's hover events are turned off since
    // mouseMoveEvent and leaveEvent already follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
}

void HistoryChartView::setData(const HistorySummary& summary, int period, Language language,
                               const std::string& calendar) {
    // Only stores the inputs; layout() builds from them when it is next asked.
    summary_ = summary;
    period_ = period;
    language_ = language;
    calendar_ = calendar;
    setAccessibleName(Texts::qtext(language, Texts::History::chartName));
    dirty_ = true;
    // The points may have moved: a hover on the old data means nothing now.
    clearHover();
    update();
}

void HistoryChartView::setLook(const HistoryChartLook& look) {
    // A look equal field by field returns early, keeping the cached picture.
    if (look.line == look_.line && look.secondary == look_.secondary && look.background == look_.background &&
        look.foreground == look_.foreground && look.direction == look_.direction)
        return;
    look_ = look;
    // A null picture makes the next paint draw the chart again.
    base_ = QPixmap();
    update();
}

void HistoryChartView::setQuote(std::function<QString(double)> quote) {
    // The quote only feeds the hover tooltip, which is never part of base_, so the picture is
    // kept.
    quote_ = std::move(quote);
    update();
}

const HistoryChartLayout& HistoryChartView::layout() {
    // The widget less the margin on each side, never below zero: a widget 30 px wide gives a chart
    // 0 wide.
    const QSizeF size(std::max(0, width() - 2 * margin), std::max(0, height() - 2 * margin));
    // Each rebuild is counted in layoutRuns_ and drops the picture drawn from the old layout.
    if (dirty_ || layout_.size != size) {
        layout_ = HistoryChartLayout(summary_, period_, language_, calendar_, size, QFontMetricsF(kit::font(10)));
        ++layoutRuns_;
        dirty_ = false;
        base_ = QPixmap();
    }
    return layout_;
}

void HistoryChartView::clearHover() { setHovered(std::nullopt); }

void HistoryChartView::setHovered(std::optional<std::size_t> point) {
    // An unchanged hover returns without a signal or repaint, so moves across one point cost
    // nothing.
    if (point == hoveredPoint_) return;
    hoveredPoint_ = point;
    // A plot point's index names its day in summary_.days. An index past the points clears
    // hovered_ while hoveredPoint_ keeps it.
    if (point && *point < layout_.points.size()) hovered_ = summary_.days[layout_.points[*point].index];
    else hovered_.reset();
    emit hoveredChanged();
    update();
}

void HistoryChartView::hoverAt(QPointF position) {
    const HistoryChartLayout& l = layout();
    // From widget to chart coordinates by taking off the margin.
    const QPointF inChart = position - QPointF(margin, margin);
    if (!l.plot.contains(inChart)) return setHovered(std::nullopt);
    if (!l.dateAt(inChart.x() - l.plot.left())) return;  // no date there: the hover stays
    setHovered(l.pointAt(inChart));
}

void HistoryChartView::paintEvent(QPaintEvent*) {
    const HistoryChartLayout& l = layout();
    // The chart itself is kept as a picture until its layout or look changes, so a pointer
    // move only adds the hover marks.
    const qreal ratio = devicePixelRatioF();
    // Drawn again when dropped, or when the widget's size or pixel ratio no longer match, as when
    // the window moves to a screen of another density.
    if (base_.isNull() || base_.size() != size() * ratio || base_.devicePixelRatio() != ratio) {
        base_ = QPixmap(size() * ratio);
        base_.setDevicePixelRatio(ratio);
        base_.fill(Qt::transparent);
        QPainter b(&base_);
        b.translate(margin, margin);
        paintHistoryChart(b, l, look_, std::nullopt, {});
    }
    QPainter p(this);
    p.drawPixmap(0, 0, base_);
    // No hover, or an index the current points no longer reach, leaves only the picture.
    if (!hoveredPoint_ || *hoveredPoint_ >= l.points.size()) return;
    const auto& point = l.points[*hoveredPoint_];
    HistoryTooltip tooltip;
    tooltip.label = QString::fromStdString(HistoryChart::historyLabel(point.date, period_, language_, calendar_));
    // Without a quote function the price shows as a plain number.
    tooltip.price = quote_ ? quote_(point.price) : QString::number(point.price);
    p.translate(margin, margin);
    paintHistoryHover(p, l, look_, *hoveredPoint_, tooltip);
}

void HistoryChartView::mouseMoveEvent(QMouseEvent* event) { hoverAt(event->position()); }

void HistoryChartView::leaveEvent(QEvent*) { clearHover(); }

// Only schedules a paint; layout() sees the new size there and rebuilds.
void HistoryChartView::resizeEvent(QResizeEvent*) { update(); }

}  // namespace qv
