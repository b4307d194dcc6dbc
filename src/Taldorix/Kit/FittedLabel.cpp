/*
 * Keeps a one-line label's text within its width by lowering the font in half-point steps, never
 * below pointSize × minimumScale. sizeHint measures the text at full size and minimumSizeHint at
 * the smallest size, so layouts know both ends of the range. fit runs whenever the text changes or
 * the label is resized.
 */
#include "Taldorix/Kit/FittedLabel.h"

#include <cmath>

#include "Taldorix/Kit/KitStyle.h"

namespace qv::kit {
namespace {

int widthAt(const QString& text, double pointSize, bool bold) {
    // Rounded up with two pixels of slack, so a measure that is a fraction short does not leave
    // the text clipped.
    return static_cast<int>(std::ceil(QFontMetricsF(kit::font(pointSize, bold)).horizontalAdvance(text))) + 2;
}

}  // namespace

FittedLabel::FittedLabel(double pointSize, bool bold, double minimumScale, QWidget* parent)
    : QLabel(parent), pointSize_(pointSize), bold_(bold), minimumScale_(minimumScale) {
    setTextFormat(Qt::PlainText);
    setFont(kit::font(pointSize_, bold_));
}

void FittedLabel::setFittedText(const QString& text) {
    // Unchanged text returns early, so it triggers no refit or relayout.
    if (text == this->text()) return;
    setText(text);
    fit();
    updateGeometry();
}

QSize FittedLabel::sizeHint() const {
    const QSize natural = QLabel::sizeHint();
    return {widthAt(text(), pointSize_, bold_) + 2 * margin(), natural.height()};
}

QSize FittedLabel::minimumSizeHint() const {
    return {widthAt(text(), pointSize_ * minimumScale_, bold_) + 2 * margin(), QLabel::minimumSizeHint().height()};
}

void FittedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

// The largest face, in half points, whose line fits the label's width.
void FittedLabel::fit() {
    double size = pointSize_;
    const double smallest = pointSize_ * minimumScale_;
    while (size - 0.5 >= smallest && widthAt(text(), size, bold_) + 2 * margin() > width()) size -= 0.5;
    const QFont face = kit::font(size, bold_);
    // Set only on a real change: each setFont sends a font change and a relayout.
    if (QLabel::font() != face) setFont(face);
}

}  // namespace qv::kit
