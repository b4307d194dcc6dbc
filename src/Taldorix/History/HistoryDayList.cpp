/*
 * Shows the recorded days as a painted list: each row is a rounded card with its label at the
 * leading edge and its bold price at the trailing edge. current_ is the keyboard row; arrow, page,
 * Home and End keys move it, keep it in sight inside an enclosing QScrollArea and announce it.
 * Through kit::PaintedItems each row is offered to accessibility with a name and a frame from
 * rowRect. setRows fixes the widget's height to hold every row, and paintEvent draws only the rows
 * crossing the dirty rectangle.
 */
#include "Taldorix/History/HistoryDayList.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/TextLine.h"

namespace qv {

HistoryDayList::HistoryDayList(QWidget* parent) : QWidget(parent) {
    kit::installAccessibility();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void HistoryDayList::setRows(std::vector<HistoryWindowView::Row> rows) {
    rows_ = std::move(rows);
    // Keeps the keyboard row inside the new rows; with no rows it becomes 0.
    current_ = std::clamp(current_, 0, std::max(0, int(rows_.size()) - 1));
    updateGeometry();
    // The height is fixed to hold every row, so an enclosing scroll area scrolls the list instead
    // of the list shrinking.
    setFixedHeight(heightForWidth(width()));
    update();
}

// 8 padding above and below one line of the 10-point font.
double HistoryDayList::rowHeight() const { return 8 + QFontMetricsF(kit::font(10)).height() + 8; }

int HistoryDayList::heightForWidth(int) const {
    if (rows_.empty()) return 0;
    // n rows and n − 1 gaps, whatever the width: three rows 20 high with spacing 4 give 3 × 24 − 4
    // = 68.
    return static_cast<int>(std::ceil(rows_.size() * (rowHeight() + spacing) - spacing));
}

QSize HistoryDayList::sizeHint() const { return {200, heightForWidth(200)}; }

void HistoryDayList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) update();
    QWidget::changeEvent(event);
}

QRectF HistoryDayList::rowRect(std::size_t index) const {
    // The same step as paintEvent, so an accessible frame matches the painted row.
    return QRectF(0, double(index) * (rowHeight() + spacing), width(), rowHeight());
}

kit::PaintedItem HistoryDayList::paintedItem(int index) const {
    const auto& row = rows_.at(std::size_t(index));
    kit::PaintedItem item;
    item.kind = kit::PaintedItem::Kind::listItem;
    // The comma that joins label and price follows the layout direction.
    const QString comma = layoutDirection() == Qt::RightToLeft ? QStringLiteral("، ") : QStringLiteral(", ");
    item.name = QString::fromStdString(row.label) + comma + QString::fromStdString(row.price);
    item.frame = rowRect(std::size_t(index)).toAlignedRect();
    item.selected = index == current_;
    return item;
}

void HistoryDayList::moveTo(int index) {
    // An empty list, or a move to the row already current, neither scrolls nor announces.
    if (rows_.empty()) return;
    index = std::clamp(index, 0, int(rows_.size()) - 1);
    if (index == current_) return;
    current_ = index;
    // The row under the keyboard stays in sight inside the window's scroll area.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            const QRect row = rowRect(std::size_t(current_)).toAlignedRect();
            const QPoint centre = mapTo(area->widget(), row.center());
            // Asks for the row's centre with half the row plus 1 as vertical margin, so the whole
            // row comes into view.
            area->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 1);
            break;
        }
    }
    update();
    kit::announceFocusedItem(*this);
}

void HistoryDayList::keyPressEvent(QKeyEvent* event) {
    // A page is the number of whole rows in the visible part, at least 1: 100 px visible with a
    // step of 24 gives 4.
    const int page = std::max(1, int(visibleRegion().boundingRect().height() / (rowHeight() + spacing)));
    switch (event->key()) {
    case Qt::Key_Up: moveTo(current_ - 1); break;
    case Qt::Key_Down: moveTo(current_ + 1); break;
    case Qt::Key_PageUp: moveTo(current_ - page); break;
    case Qt::Key_PageDown: moveTo(current_ + page); break;
    case Qt::Key_Home: moveTo(0); break;
    case Qt::Key_End: moveTo(int(rows_.size()) - 1); break;
    // Other keys go to the base class and are not accepted here.
    default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void HistoryDayList::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    kit::announceFocusedItem(*this);
}

void HistoryDayList::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double step = rowHeight() + spacing;
    const QRect dirty = event->rect();
    // The rows crossing the dirty rectangle: with a step of 24, a top of 50 gives row 2 and a
    // bottom of 100 gives row 5; the loop also stops at the last row.
    const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(dirty.top() / step)));
    const auto last = static_cast<std::size_t>(std::max(0.0, std::ceil(dirty.bottom() / step)));
    const QFont regular = kit::font(10), bold = kit::font(10, true);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor card = kit::card(*this), text = kit::foreground(*this);
    for (std::size_t i = first; i < rows_.size() && i <= last; ++i) {
        const QRectF row(0, i * step, width(), rowHeight());
        p.setPen(Qt::NoPen);
        p.setBrush(card);
        p.drawRoundedRect(row, 4, 4);
        const QRectF inside = row.adjusted(8, 8, -8, -8);
        p.setPen(text);
        p.setFont(bold);
        const QString price = QString::fromStdString(rows_[i].price);
        // The price is measured so the label's room can give it its width plus an 8 gap at the
        // trailing edge.
        const double priceWidth = QFontMetricsF(bold).horizontalAdvance(price);
        kit::drawLine(p, inside, (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, price, *this);
        p.setFont(regular);
        const QRectF labelRoom = rtl ? inside.adjusted(priceWidth + 8, 0, 0, 0) : inside.adjusted(0, 0, -priceWidth - 8, 0);
        const QString label = QFontMetricsF(regular).elidedText(QString::fromStdString(rows_[i].label), Qt::ElideRight,
                                                                labelRoom.width());
        kit::drawLine(p, labelRoom, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label, *this);
        if (hasFocus() && int(i) == current_) {
            p.setPen(QPen(kit::accent(*this), 1.5));
            p.setBrush(Qt::NoBrush);
            // Inset by half the 1.5 pen so the focus ring stays inside the row.
            p.drawRoundedRect(row.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        }
    }
}

}  // namespace qv
