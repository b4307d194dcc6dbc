/*
 * Builds two ornament outlines as painter paths and strokes them in widgets that ignore the mouse.
 * `IranianFriezePath::path` and `IranianArch::path` are static, so shapes can be drawn without the
 * widgets. Each widget repaints after its stroke setter changes the colour or width.
 */
#include "Taldorix/Calendar/IranianOrnaments.h"

#include <cmath>
#include <numbers>

#include <QPainter>

namespace qv {

QPainterPath IranianFriezePath::path(const QRectF& r) {
    QPainterPath path;
    // At 10 pt or less, not even the first centre would fit inside.
    if (r.width() <= 10) return path;
    double x = 10;
    int i = 0;
    // With width over 10, the first star at x 10 is always drawn. The next centres are 10 + 28i.
    // For width 60, stars fall at 10 and 38, and 66 stops the loop.
    do {
        ++i;
        const QPointF c(r.left() + x, r.center().y());
        path.moveTo(c.x() + 9, c.y());
        // Starts at angle 0, radius 9, then steps π/8 while alternating 3.6 and 9. Closing back to
        // the start gives eight outer points.
        for (int j = 1; j <= 15; ++j) {
            const double radius = j % 2 == 0 ? 9 : 3.6;
            const double angle = j * std::numbers::pi / 8;
            path.lineTo(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        }
        path.closeSubpath();
        x = 10 + 28.0 * i;
    } while (x < r.width());
    return path;
}

IranianFrieze::IranianFrieze(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    // Clicks pass through to the widgets beneath the ornament.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IranianFrieze::setColor(const QColor& color) {
    color_ = color;
    update();
}

QPen IranianFrieze::pen(const QColor& color) {
    QPen pen(color, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Raised above Qt's default of 2, so the star's sharp points stay mitered instead of beveled.
    pen.setMiterLimit(10);
    return pen;
}

void IranianFrieze::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(IranianFriezePath::path(QRectF(rect())), pen(color_));
}

IranianArch::IranianArch(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

// For a 100 × 200 rectangle at the origin: the sides rise from y 200 to 110, and the curves bend
// through (35, 80) and (65, 80) to meet at (50, 3).
QPainterPath IranianArch::path(const QRectF& r) {
    const double w = r.width();
    const double h = r.height();
    QPainterPath path;
    path.moveTo(8, r.bottom());
    path.lineTo(8, 0.55 * h);
    path.quadTo(QPointF(0.35 * w, 0.4 * h), QPointF(r.center().x(), 3));
    path.quadTo(QPointF(0.65 * w, 0.4 * h), QPointF(r.right() - 8, 0.55 * h));
    path.lineTo(r.right() - 8, r.bottom());
    return path;
}

void IranianArch::setStroke(const QColor& color, double lineWidth) {
    color_ = color;
    lineWidth_ = lineWidth;
    update();
}

void IranianArch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, lineWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.strokePath(path(QRectF(rect())), pen);
}

}  // namespace qv
