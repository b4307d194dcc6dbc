#pragma once

// Two line drawings with Persian motifs: a band of eight-pointed stars (the note editor's
// header) and an arch outline (the foot of the calendar column). Pure geometry for the
// rectangle they are laid out in; x grows to the right, y downward.

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QWidget>

namespace qv {

struct IranianFriezePath {
    // Stars 18 pt across centred on the middle line at 10, 38, 66, … pt from the left edge, one
    // for every centre offset below the width (the last may reach 9 pt past the right edge);
    // empty when the width is 10 or less.
    static QPainterPath path(const QRectF& rect);
};

// The frieze stroked in its colour: width 1, butt caps, miter joins (limit 10), antialiased.
class IranianFrieze : public QWidget {
    Q_OBJECT

public:
    explicit IranianFrieze(const QColor& color, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return color_; }
    static QPen pen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

// An open arch: sides 8 pt in from the left and right edges from the bottom up to 55 % of the
// height, joined by two quadratic curves meeting 3 pt below the top in the middle. The fixed
// values are measured from the drawing space's origin, the middle and far edges from the
// rectangle's own (they agree for a rectangle at the origin).
class IranianArch : public QWidget {
    Q_OBJECT

public:
    explicit IranianArch(QWidget* parent = nullptr);

    static QPainterPath path(const QRectF& rect);

    // The caller's stroke; the calendar window uses the accent at 23 % opacity, width 1.5.
    void setStroke(const QColor& color, double lineWidth);
    QColor color() const { return color_; }
    double lineWidth() const { return lineWidth_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    double lineWidth_ = 1.5;
};

}  // namespace qv
