/*
 * Builds plain-text, word-wrapped labels at a kit font size, selectable by mouse and keyboard when
 * asked, and recolours a widget's text by changing one role in its palette.
 */
#include "Taldorix/Calendar/CalendarLabels.h"

#include "Taldorix/Kit/KitStyle.h"

namespace qv::calendarui {

QLabel* plainLabel(const QString& text, double size, QWidget* parent, bool bold, bool selectable) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(kit::font(size, bold));
    if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

void setInk(QWidget& widget, const QColor& color) {
    // palette() returns a copy, so the changed copy must be set back for the new colour to take
    // effect.
    QPalette p = widget.palette();
    p.setColor(QPalette::WindowText, color);
    widget.setPalette(p);
}

}  // namespace qv::calendarui
