/*
 * Paints the combo box through the style in the same two steps as QComboBox, but first gives the
 * painter the widget's layout direction and text colour.
 */
#include "Taldorix/Kit/ComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace qv::kit {

void ComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace qv::kit
