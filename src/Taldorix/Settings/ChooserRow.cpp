/*
 * Implements the chooser row as a checkable QAbstractButton that paints everything itself: a hover
 * or focus tint, an optional logo at the leading edge, one or two elided text lines and a trailing
 * symbol pixmap. The setters return early when nothing changed and otherwise schedule a repaint.
 * setTitles also updates the accessible name and the geometry, because the height hint depends on
 * whether there is a detail line. The checked state changes only through setChosen, because
 * nextCheckState is empty.
 */
#include "Taldorix/Settings/ChooserRow.h"

#include <QPainter>
#include <QPainterPath>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Kit/TextLine.h"

namespace qv::settings {

ChooserRow::ChooserRow(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // WA_Hover makes Qt repaint when the mouse enters or leaves, which the hover tint in
    // paintEvent needs.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(true);
}

void ChooserRow::setLogo(std::function<void(QPainter&, const QRectF&)> logo) {
    logo_ = std::move(logo);
    update();
}

void ChooserRow::setTitles(const QString& title, const QString& detail) {
    if (title == text() && detail == detail_) return;
    setText(title);
    detail_ = detail;
    // Screen readers hear both lines joined, e.g. title "A" and detail "B" give "A, B".
    setAccessibleName(detail.isEmpty() ? title : title + QStringLiteral(", ") + detail);
    // The height hint depends on whether the row has a detail line, so the layout must ask for it
    // again.
    updateGeometry();
    update();
}

void ChooserRow::setSymbol(std::string name) {
    if (name == symbol_) return;
    symbol_ = std::move(name);
    update();
}

// 44 px for a single line and 54 px with a detail line; the width of 200 is only a hint.
QSize ChooserRow::sizeHint() const { return {200, detail_.isEmpty() ? 44 : 54}; }

void ChooserRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF inner = QRectF(rect()).adjusted(10, 10, -10, -10);
    // Mirrors a frame laid out from the leading edge.
    auto place = [&](QRectF r) {
        // Reflects the frame across the row: in a row 200 wide, a frame spanning x 10 to 38 moves
        // to 162 to 190.
        if (rtl) r.moveLeft(width() - r.right());
        return r;
    };
    if (underMouse() || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        QColor hover = kit::accent(*this);
        // Focus gives a stronger tint than hover alone.
        hover.setAlphaF(hasFocus() ? 0.12 : 0.07);
        p.fillPath(shape, hover);
    }
    // The opacity is set after the tint, so a disabled row still shows the hover tint at full
    // strength.
    if (!isEnabled()) p.setOpacity(0.45);
    double x = inner.left();
    if (logo_) {
        logo_(p, place(QRectF(x, inner.center().y() - 12, 28, 24)));
        // The text starts 36 px after the logo's start: 28 px for the logo plus an 8 px gap.
        x += 36;
    }
    const double symbolSize = 18;
    const QRectF symbolFrame = place(QRectF(inner.right() - symbolSize, inner.center().y() - symbolSize / 2,
                                            symbolSize, symbolSize));
    if (!symbol_.empty())
        p.drawPixmap(symbolFrame.topLeft(), kit::symbolPixmap(symbol_, symbolSize, kit::accent(*this), devicePixelRatioF()));
    // The text runs up to 8 px before the symbol; with a 200 px row and no logo, inner spans 10 to
    // 190 and the text width is 190 - 18 - 8 - 10 = 154.
    const QRectF textFrame = place(QRectF(x, inner.top(), inner.right() - symbolSize - 8 - x, inner.height()));
    const Qt::Alignment side = rtl ? Qt::AlignRight : Qt::AlignLeft;
    p.setPen(kit::foreground(*this));
    p.setFont(font());
    if (detail_.isEmpty()) {
        kit::drawLine(p, textFrame, side | Qt::AlignVCenter,
                      fontMetrics().elidedText(text(), Qt::ElideRight, int(textFrame.width())), *this);
        return;
    }
    // With a detail line, the title takes 55% of the height and the detail takes the rest, less a
    // 1 px gap.
    const QRectF top(textFrame.left(), textFrame.top(), textFrame.width(), textFrame.height() * 0.55);
    const QRectF bottom(textFrame.left(), top.bottom() + 1, textFrame.width(), textFrame.height() - top.height() - 1);
    kit::drawLine(p, top, side | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, int(top.width())),
                  *this);
    p.setPen(kit::secondary(*this));
    const QFont small = kit::font(11);
    p.setFont(small);
    kit::drawLine(p, bottom, side | Qt::AlignVCenter,
                  QFontMetrics(small).elidedText(detail_, Qt::ElideRight, int(bottom.width())), *this);
}

}  // namespace qv::settings
