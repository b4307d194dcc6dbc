/*
 * Paints the button through the style as QPushButton does, but first gives the painter the
 * button's own layout direction.
 */
#include "Taldorix/Kit/PushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace qv::kit {

void PushButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace qv::kit
