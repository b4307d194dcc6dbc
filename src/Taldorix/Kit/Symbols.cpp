/*
 * Turns named symbols into tinted pixmaps, two-resolution icons and a fixed-size view, each by
 * handing a painter, a square and a colour to SymbolImages::paint. symbolIcon builds on
 * symbolPixmap, while SymbolView keeps the name, size, colour choice and weight, repaints on each
 * change and paints straight into its own rectangle.
 */
#include "Taldorix/Kit/Symbols.h"

#include <cmath>

#include <QPainter>

namespace qv::kit {

bool hasSymbol(std::string_view name) { return SymbolImages::exists(name); }

QPixmap symbolPixmap(std::string_view name, double size, const QColor& color, qreal ratio, SymbolWeight weight) {
    // The backing store is the size times the ratio, rounded up and at least one pixel: 16 points
    // at ratio 1.5 gives 24 pixels, and a size of 0 still gives a 1×1 pixmap. With the device
    // pixel ratio set, the painting below stays in points.
    const int pixels = std::max(1, static_cast<int>(std::ceil(size * ratio)));
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImages::paint(painter, QRectF(0, 0, size, size), name, size, color, weight);
    return pixmap;
}

QIcon symbolIcon(std::string_view name, double size, const QColor& color, SymbolWeight weight) {
    QIcon icon;
    // A 1x and a 2x pixmap let QIcon pick the sharper one for each screen.
    for (qreal ratio : {1.0, 2.0}) icon.addPixmap(symbolPixmap(name, size, color, ratio, weight));
    return icon;
}

SymbolView::SymbolView(std::string name, double size, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), size_(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(std::string name) {
    // The same name changes nothing, so no repaint is scheduled.
    if (name == name_) return;
    name_ = std::move(name);
    update();
}

void SymbolView::setSymbolSize(double size) {
    size_ = size;
    updateGeometry();
    update();
}

void SymbolView::setRole(QPalette::ColorRole role) {
    role_ = role;
    // Clearing the own colour makes paintEvent fall back to the palette role again.
    color_ = QColor();
    update();
}

void SymbolView::setColor(const QColor& color) {
    color_ = color;
    update();
}

void SymbolView::setWeight(SymbolWeight weight) {
    weight_ = weight;
    update();
}

QSize SymbolView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An invalid colour means "use the role", so setColor(QColor()) also returns to the role's
    // colour.
    const QColor color = color_.isValid() ? color_ : palette().color(role_);
    SymbolImages::paint(painter, QRectF(rect()), name_, size_, color, weight_);
}

}  // namespace qv::kit
