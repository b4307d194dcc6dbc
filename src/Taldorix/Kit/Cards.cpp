/*
 * Draws two rounded widgets from the palette or colours set on them. Card paints its own rounded
 * fill, which may be flat or a diagonal gradient, with an optional outline under children laid out
 * as usual. Capsule sizes itself from its font and paints a pill with an optional symbol and one
 * line of text centred in it. Every setter stores its value and schedules a repaint; the ones that
 * change the content's width also call updateGeometry so layouts ask for the new size hint.
 */
#include "Taldorix/Kit/Cards.h"

#include <cmath>

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "Taldorix/Kit/Accessibility.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/TextLine.h"

namespace qv::kit {
namespace {

// Added on each side of the capsule's content in sizeHint, and left as margin when the content is
// centred.
constexpr double padX = 10;
constexpr double padY = 6;
constexpr double gap = 4;

}  // namespace

Card::Card(QWidget* parent, double radius) : QFrame(parent), radius_(radius) {
    // A card groups its contents; it is no window of its own to a screen reader.
    installAccessibility();
    // No frame from QFrame itself: the only outline is the one paintEvent strokes when a border is
    // set.
    setFrameShape(QFrame::NoFrame);
}

void Card::setRadius(double radius) {
    radius_ = radius;
    update();
}

void Card::setFill(const QColor& fill) {
    fill_ = fill;
    // An invalid second colour turns the gradient off, so setFill always gives a flat fill, even
    // after setGradient.
    gradientTo_ = QColor();
    update();
}

void Card::setGradient(const QColor& from, const QColor& to) {
    fill_ = from;
    gradientTo_ = to;
    update();
}

void Card::setBorder(bool shown) {
    border_ = shown;
    update();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel border stroke falls inside the widget instead of
    // being clipped at its edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, radius_, radius_);
    // Read at each paint, so an unset fill follows later palette changes.
    const QColor fill = fill_.isValid() ? fill_ : card(*this);
    if (gradientTo_.isValid()) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // In right-to-left layouts the gradient starts at the top right, so it still runs from the
        // leading corner.
        QLinearGradient gradient(rtl ? box.topRight() : box.topLeft(), rtl ? box.bottomLeft() : box.bottomRight());
        gradient.setColorAt(0, fill);
        gradient.setColorAt(1, gradientTo_);
        painter.fillPath(path, gradient);
    } else {
        painter.fillPath(path, fill);
    }
    if (border_) {
        // Stroked after the fill on the same path, so the outline lies over the fill's edge.
        painter.setPen(QPen(border(*this), 1));
        painter.drawPath(path);
    }
}

Capsule::Capsule(QWidget* parent) : QWidget(parent) {
    // Fixed in both directions: the capsule takes exactly its size hint and never stretches.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Capsule::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Capsule::setSymbol(std::string name) {
    symbol_ = std::move(name);
    updateGeometry();
    update();
}

void Capsule::setFill(const QColor& fill) {
    fill_ = fill;
    update();
}

void Capsule::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

// The symbol's side is 85 % of the font's line height, rounded to a whole pixel: a 16 px line
// gives 13.6, so 14.
double Capsule::symbolSize() const { return std::round(fontMetrics().height() * 0.85); }

QSize Capsule::sizeHint() const {
    const QFontMetricsF metrics(font());
    // With text 50 wide and a 14 px symbol: 50 + 2·10 + 14 + 4 = 88 wide; with a 16 px line, 16 +
    // 2·6 = 28 high.
    double width = metrics.horizontalAdvance(text_) + 2 * padX;
    if (!symbol_.empty()) width += symbolSize() + gap;
    const double height = metrics.height() + 2 * padY;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void Capsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath path;
    // A corner radius of half the height makes both ends semicircles, whatever the width.
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(path, fill_.isValid() ? fill_ : Colors::withOpacity(foreground(*this), 0.05));

    const QColor ink = textColor_.isValid() ? textColor_ : foreground(*this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double symbol = symbol_.empty() ? 0 : symbolSize();
    // Uses the same measure as sizeHint, so at the hinted size the content sits exactly inside the
    // padding.
    const double content = QFontMetricsF(font()).horizontalAdvance(text_) + (symbol > 0 ? symbol + gap : 0);
    // Content centred; the symbol leads (at the right in right-to-left layouts).
    double x = (box.width() - content) / 2;
    if (symbol > 0) {
        // Mirrored from the right edge in right-to-left layouts: with a box 88 wide, x = 10 and a
        // 14 px symbol, it is drawn at 64 instead of 10.
        const double symbolX = rtl ? box.width() - x - symbol : x;
        SymbolImages::paint(painter, QRectF(symbolX, (box.height() - symbol) / 2, symbol, symbol), symbol_, symbol, ink);
        x += symbol + gap;
    }
    const double textWidth = content - (symbol > 0 ? symbol + gap : 0);
    // The text is mirrored the same way, so it follows the symbol on the trailing side.
    const double textX = rtl ? box.width() - x - textWidth : x;
    painter.setPen(ink);
    painter.setFont(font());
    drawLine(painter, QRectF(textX, 0, textWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text_, *this);
}

void Capsule::changeEvent(QEvent* event) {
    // A new font changes the measured text and symbol size, so the size hint must be asked for
    // again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace qv::kit
