#pragma once

// The converter window's own drawn pieces: the scale icon tile, numbers whose digits keep
// one advance (so a changing result does not jitter), the currency buttons, the round swap
// button and the preset capsules.

#include <string>

#include <QAbstractButton>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace qv::converter {

// `text` with every run of digits joined by "-", "/" or ":" (a date, a time) set apart left to
// right, so a Gregorian date keeps its order inside a right-to-left line.
QString isolateNumbers(const QString& text);

// The converter's scale icon in a 64 pt frame, padded 10, on an accent-tinted rounded tile.
class ScaleTile : public QWidget {
    Q_OBJECT
public:
    explicit ScaleTile(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {84, 84}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A number drawn with digits of equal width, left to right, at the leading edge. Too wide for
// one line it shrinks down to `minimumScale`, then breaks onto two lines at a group separator.
class NumberView : public QWidget {
    Q_OBJECT
public:
    NumberView(QFont font, QPalette::ColorRole role, double minimumScale, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // The face follows the interface language.
    void setNumberFont(const QFont& font);
    // Aligned to the left edge whatever the layout direction (a left-to-right line).
    void setAlwaysLeft(bool left);
    // The lines as drawn at the current width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(double width, QFont* font) const;

    QString text_;
    QFont font_;
    QPalette::ColorRole role_;
    double minimumScale_;
    bool alwaysLeft_ = false;
};

// A currency: its logo, the caption ("From"/"To"), its name and code, and a chevron, on a
// rounded plate; clicking opens the chooser.
class CurrencyButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CurrencyButton(QWidget* parent = nullptr);

    void set(const std::string& id, const QString& caption, const QString& title, const QString& code);
    const std::string& id() const { return id_; }
    QString title() const { return title_; }
    QString code() const { return code_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string id_;
    QString caption_;
    QString title_;
    QString code_;
};

// A symbol on an accent-tinted circle (the swap button).
class RoundSymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    RoundSymbolButton(std::string symbol, int diameter, double symbolSize, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    int diameter_;
    double symbolSize_;
};

// A short text on an accent-tinted capsule (the preset amounts).
class CapsuleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CapsuleButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qv::converter
