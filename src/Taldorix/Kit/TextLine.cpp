/*
 * Paints one unwrapped line with an explicit base direction; the widget overload only supplies the
 * widget's layout direction.
 */
#include "Taldorix/Kit/TextLine.h"

#include <QPainter>
#include <QTextOption>
#include <QWidget>

namespace qv::kit {

void drawLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
              Qt::LayoutDirection direction) {
    // AlignAbsolute keeps left meaning left in right-to-left text, so the alignment stays visual
    // while setTextDirection sets only the base direction.
    QTextOption option(alignment | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(rect, text, option);
}

void drawLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
              const QWidget& widget) {
    drawLine(painter, rect, alignment, text, widget.layoutDirection());
}

}  // namespace qv::kit
