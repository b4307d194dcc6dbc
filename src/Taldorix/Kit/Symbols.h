#pragma once

// The symbol images by name ("bell.slash", "checkmark.circle"): the SVG icons of resources/icons,
// tinted, as pixmaps, icons and a small view.

#include <string>
#include <string_view>

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include "NativeWidgetsUI/Kit/SymbolImages.h"

namespace qv::kit {

using SymbolWeight = SymbolImages::Weight;

// True when the icon set has the symbol.
bool hasSymbol(std::string_view name);
// The symbol `size` points square in `color`, drawn for the device pixel ratio; a transparent
// pixmap for an unknown name.
QPixmap symbolPixmap(std::string_view name, double size, const QColor& color, qreal devicePixelRatio = 1,
                     SymbolWeight weight = SymbolWeight::regular);
QIcon symbolIcon(std::string_view name, double size, const QColor& color, SymbolWeight weight = SymbolWeight::regular);

// One symbol, `size` points square, in a palette role's colour (the accent by default) or a
// colour of its own. Hidden from screen readers: the text beside it says what it means.
class SymbolView : public QWidget {
    Q_OBJECT

public:
    explicit SymbolView(std::string name = {}, double size = 16, QWidget* parent = nullptr);

    void setSymbol(std::string name);
    const std::string& symbol() const { return name_; }
    void setSymbolSize(double size);
    void setRole(QPalette::ColorRole role);
    void setColor(const QColor& color);
    void setWeight(SymbolWeight weight);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name_;
    double size_;
    QPalette::ColorRole role_ = QPalette::Highlight;
    QColor color_;
    SymbolWeight weight_ = SymbolWeight::regular;
};

}  // namespace qv::kit
