/*
 * Draws and drives a row of exclusive segments. Its only state is the titles and the current
 * index. segmentWidths divides the inner width, and segmentRect places segments in reading order
 * from those widths. Painting, hit testing and the accessible items all take their geometry from
 * segmentRect. Every selection change passes through setCurrentIndex, which updates the
 * description, repaints, announces and signals.
 */
#include "Taldorix/Kit/SegmentedControl.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/TextLine.h"

namespace qv::kit {
namespace {

// Gap between the track's edge and the segments; padX and padY pad each title.
constexpr double inset = 2;
constexpr double padX = 12;
constexpr double padY = 5;

}  // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
    installAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedControl::setSegments(const QStringList& titles) {
    titles_ = titles;
    // A control with no selection gets the first segment; an old index past the end is pulled
    // back, so current 5 with 3 titles becomes 2. No signal is emitted here.
    if (titles_.isEmpty()) current_ = -1;
    else current_ = std::clamp(current_, 0, static_cast<int>(titles_.size()) - 1);
    describe();
    updateGeometry();
    update();
}

void SegmentedControl::setCurrentIndex(int index) {
    // -1 cannot be set here; only an empty segment list clears the selection.
    if (index < 0 || index >= titles_.size() || index == current_) return;
    current_ = index;
    describe();
    update();
    announceFocusedItem(*this);
    emit currentChanged(index);
}

std::vector<double> SegmentedControl::segmentWidths(double available) const {
    const QFontMetricsF metrics(font());
    const auto count = static_cast<std::size_t>(titles_.size());
    std::vector<double> own(count);
    double widest = 0;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        own[i] = metrics.horizontalAdvance(titles_[int(i)]) + 2 * padX;
        widest = std::max(widest, own[i]);
        sum += own[i];
    }
    // Equal segments when each can hold the widest title; else each its own title, the room
    // left shared evenly; below that, each in proportion to its title.
    if (widest * double(count) <= available) return std::vector<double>(count, available / double(count));
    // In 220 available, 240 does not fit but the sum 210 does, so each gains 10/3. In 200
    // available each is scaled by 200/210, so 60 becomes about 57.1.
    for (double& w : own) w = sum <= available ? w + (available - sum) / double(count) : w * available / sum;
    return own;
}

QRectF SegmentedControl::segmentRect(int index) const {
    if (index < 0 || index >= titles_.size()) return {};
    const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const std::vector<double> widths = segmentWidths(inner.width());
    // Segments follow the reading order: the first is at the right in right-to-left layouts.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = inner.left();
    for (int i = 0; i < titles_.size(); ++i) {
        // In right-to-left layouts the walk from the left edge meets the last logical segment
        // first; widths stay indexed by logical position.
        const int logical = rtl ? static_cast<int>(titles_.size()) - 1 - i : i;
        const double width = widths[std::size_t(logical)];
        if (logical == index) return {x, inner.top(), width, inner.height()};
        x += width;
    }
    return {};
}

// The index returned is logical, so mirroring is left to segmentRect.
int SegmentedControl::segmentAt(const QPoint& point) const {
    for (int i = 0; i < titles_.size(); ++i)
        if (segmentRect(i).contains(point)) return i;
    return -1;
}

QSize SegmentedControl::sizeHint() const {
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (const auto& title : titles_) widest = std::max(widest, metrics.horizontalAdvance(title));
    // Gives every segment the widest title's width, which is the equal-share case of
    // segmentWidths; an empty control is one segment wide.
    const double width = (widest + 2 * padX) * std::max<qsizetype>(1, titles_.size()) + 2 * inset;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(metrics.height() + 2 * padY + 2 * inset))};
}

QSize SegmentedControl::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    double width = 2 * inset;
    for (const auto& title : titles_) width += metrics.horizontalAdvance(title) + 2 * padX;
    // Each title at its own width, the point where segmentWidths turns from sharing spare room to
    // scaling down; never narrower than one padded empty segment.
    return {static_cast<int>(std::ceil(std::max(width, 2 * inset + 2 * padX))), sizeHint().height()};
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres so it draws sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = 8;
    QPainterPath track;
    track.addRoundedRect(box, radius, radius);
    painter.fillPath(track, card(*this));
    painter.setPen(QPen(border(*this), 1));
    painter.drawPath(track);

    const bool enabled = isEnabled();
    for (int i = 0; i < titles_.size(); ++i) {
        const QRectF segment = segmentRect(i);
        const bool selected = i == current_;
        if (selected) {
            QPainterPath fill;
            // The radius shrinks by the inset, so with the track's 8 the fill uses 6 and its curve
            // follows the track's.
            fill.addRoundedRect(segment, radius - inset, radius - inset);
            painter.fillPath(fill, enabled ? accent(*this) : Colors::withOpacity(accent(*this), 0.4));
            if (hasFocus()) {
                painter.setPen(QPen(Colors::withOpacity(foreground(*this), 0.55), 1.5));
                painter.drawPath(fill);
            }
        } else if (i > 0 && i - 1 != current_) {
            // Hairline between two unselected neighbours, on the side nearer the previous one.
            const QRectF previous = segmentRect(i - 1);
            const double x = (previous.center().x() + segment.center().x()) / 2;
            painter.setPen(QPen(border(*this), 1));
            painter.drawLine(QPointF(x, segment.top() + 5), QPointF(x, segment.bottom() - 5));
        }
        painter.setPen(selected ? palette().color(QPalette::HighlightedText)
                                : (enabled ? foreground(*this) : secondary(*this)));
        painter.setFont(font());
        // Titles are elided to the segment width less 8 pixels, so they keep clear of the segment
        // edges.
        drawLine(painter, segment, Qt::AlignCenter,
                 QFontMetrics(font()).elidedText(titles_[i], Qt::ElideRight, static_cast<int>(segment.width()) - 8), *this);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int index = segmentAt(event->position().toPoint());
    // Clicks in the inset margin hit no segment and change nothing.
    if (index >= 0) setCurrentIndex(index);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    if (titles_.isEmpty()) return QWidget::keyPressEvent(event);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int last = static_cast<int>(titles_.size()) - 1;
    switch (event->key()) {
    // Right steps backward in right-to-left layouts. The clamp stops at the ends instead of
    // wrapping, and setCurrentIndex then ignores the unchanged index.
    case Qt::Key_Right: setCurrentIndex(std::clamp(current_ + (rtl ? -1 : 1), 0, last)); break;
    case Qt::Key_Left: setCurrentIndex(std::clamp(current_ + (rtl ? 1 : -1), 0, last)); break;
    case Qt::Key_Home: setCurrentIndex(0); break;
    case Qt::Key_End: setCurrentIndex(last); break;
    default: return QWidget::keyPressEvent(event);
    }
    // The event is accepted even when the selection was already at an end, so the key does not
    // reach the parent.
    event->accept();
}

void SegmentedControl::changeEvent(QEvent* event) {
    // A new font changes every title's width, so the size hints are recomputed.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

void SegmentedControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The selected segment is announced when focus arrives.
    announceFocusedItem(*this);
}

PaintedItem SegmentedControl::paintedItem(int index) const {
    PaintedItem item;
    item.kind = PaintedItem::Kind::radioButton;
    item.name = titles_.value(index);
    // Frames are rounded out to whole pixels for the accessibility layer.
    item.frame = segmentRect(index).toAlignedRect();
    item.checked = index == current_;
    return item;
}

// Screen readers hear the selected segment as the control's value.
void SegmentedControl::describe() {
    // Empty when there are no segments.
    setAccessibleDescription(current_ >= 0 ? titles_[current_] : QString());
}

}  // namespace qv::kit
