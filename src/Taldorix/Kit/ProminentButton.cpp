/*
 * Builds a style sheet that fills a push button with an accent colour, darkens its border when
 * pressed or focused, and pales its fill and text when disabled.
 */
#include "Taldorix/Kit/ProminentButton.h"

#include <QPushButton>

#include "Taldorix/Kit/KitStyle.h"

namespace qv::kit {

QColor prominentText(const QColor& accent) { return textOn(accent); }

void setProminent(QPushButton& button, const QColor& accent) {
    const QColor text = prominentText(accent);
    QColor paleFill = accent;
    // The disabled fill and text go in as rgba() strings because QColor::name() writes only red,
    // green and blue.
    paleFill.setAlphaF(0.45);
    QColor paleText = text;
    paleText.setAlphaF(0.75);
    const auto rgba = [](const QColor& c) {
        return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
    };
    const QString sheet =
        QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %1; border-radius: 7px; "
                       "padding: 5px 14px; }"
                       "QPushButton:pressed { background: %3; border-color: %3; }"
                       "QPushButton:focus { border-color: %4; }"
                       "QPushButton:disabled { background: %5; color: %6; border-color: transparent; }")
            .arg(accent.name(), text.name(), accent.darker(120).name(), accent.darker(160).name(), rgba(paleFill),
                 rgba(paleText));
    // An identical sheet is not set again, so calling this on every accent notification does not
    // repolish an unchanged button.
    if (button.styleSheet() != sheet) button.setStyleSheet(sheet);
}

}  // namespace qv::kit
