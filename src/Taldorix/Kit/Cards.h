#pragma once

// Rounded surfaces: a card that holds other widgets, and a capsule with a symbol and one line
// of text (badges, chips).

#include <string>

#include <QColor>
#include <QFrame>
#include <QString>

namespace qv::kit {

// A rounded rectangle filled with the palette's card colour (or a colour of its own) and an
// optional hairline border; its children are laid out inside as usual.
class Card : public QFrame {
    Q_OBJECT

public:
    explicit Card(QWidget* parent = nullptr, double radius = 18);

    void setRadius(double radius);
    double radius() const { return radius_; }
    // An explicit fill (its alpha included); invalid: the palette's card colour.
    void setFill(const QColor& fill);
    // A second fill colour turns the fill into a gradient from the top leading corner to the
    // bottom trailing one.
    void setGradient(const QColor& from, const QColor& to);
    void setBorder(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    QColor fill_;
    QColor gradientTo_;
    bool border_ = false;
};

// A capsule: a symbol (optional) and a one-line text, 10 pt padding at the sides and 6 pt
// above and below, on a fill (the foreground at 5 % opacity unless set).
class Capsule : public QWidget {
    Q_OBJECT

public:
    explicit Capsule(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setSymbol(std::string name);
    const std::string& symbol() const { return symbol_; }
    void setFill(const QColor& fill);
    // The colour of the text and symbol; invalid: the palette's foreground.
    void setTextColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double symbolSize() const;

    QString text_;
    std::string symbol_;
    QColor fill_;
    QColor textColor_;
};

}  // namespace qv::kit
