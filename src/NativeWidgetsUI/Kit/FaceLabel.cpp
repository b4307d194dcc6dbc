/*
 * Paints a FaceLabel by copying its fields into a Text::Style and handing the text and frame to
 * Text::draw.
 */
#include "NativeWidgetsUI/Kit/FaceLabel.h"

#include "NativeWidgetsUI/Kit/Text.h"

namespace qv {

void FaceLabel::paint(QPainter& painter) const {
    Text::Style style;
    style.font = font.font();
    // The strike-out goes on the returned copy, not on the font that FaceFont keeps.
    style.font.setStrikeOut(struck);
    style.color = color;
    style.rtl = rtl;
    style.naturalDirection = naturalDirection;
    style.alignment = alignment;
    style.maxLines = maxLines;
    style.minimumScale = minimumScale;
    style.tabularDigits = tabularDigits;
    style.centreInk = centreInk;
    Text::draw(painter, frame, text, style);
}

}  // namespace qv
