#include "Taldorix/History/HistoryDayList.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/TextLine.h"

namespace qv {

HistoryDayList::HistoryDayList(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HistoryDayList::setRows(std::vector<HistoryWindowView::Row> rows) {
    rows_ = std::move(rows);
    updateGeometry();
    setFixedHeight(heightForWidth(width()));
    update();
}

double HistoryDayList::rowHeight() const { return 8 + QFontMetricsF(kit::font(10)).height() + 8; }

int HistoryDayList::heightForWidth(int) const {
    if (rows_.empty()) return 0;
    return static_cast<int>(std::ceil(rows_.size() * (rowHeight() + spacing) - spacing));
}

QSize HistoryDayList::sizeHint() const { return {200, heightForWidth(200)}; }

void HistoryDayList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) update();
    QWidget::changeEvent(event);
}

void HistoryDayList::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double step = rowHeight() + spacing;
    const QRect dirty = event->rect();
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
        const double priceWidth = QFontMetricsF(bold).horizontalAdvance(price);
        kit::drawLine(p, inside, (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, price, *this);
        p.setFont(regular);
        const QRectF labelRoom = rtl ? inside.adjusted(priceWidth + 8, 0, 0, 0) : inside.adjusted(0, 0, -priceWidth - 8, 0);
        const QString label = QFontMetricsF(regular).elidedText(QString::fromStdString(rows_[i].label), Qt::ElideRight,
                                                                labelRoom.width());
        kit::drawLine(p, labelRoom, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label, *this);
    }
}

}  // namespace qv
