#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QRectF>
#include <QString>

#include "NativeWidgetsUI/Kit/FontFaces.h"

class QPainter;

namespace qv {

// A price with its unit in one line: the price keeps its preferred size when it fits and
// otherwise shrinks in quarter points, measured with the real fonts; the unit never shrinks.
// Persian puts the price at the right edge with the unit to its left, English at the left edge
// with the unit to its right. The measuring face is the application's current one
// (WidgetFont's family and language), or the one given.
struct FittedPriceLine {
    QString price;
    QString unit;
    bool compact = false;
    Language language;
    QColor color;
    QColor secondary;
    FontFaces::Slot slot = currentSlot();

    // The face the application draws its own windows in now.
    static FontFaces::Slot currentSlot();

    static double preferredSize(bool compact) { return compact ? 14 : 29; }
    static double unitSize(bool compact) { return compact ? 8 : 10; }
    double gap() const { return unit.isEmpty() ? 0 : 3; }

    // Width in points of a text in the face: rounded up to a whole point, plus 1; 0 when empty.
    static double textWidth(const QString& text, double size, bool bold, FontFaces::Slot slot);
    static double textWidth(const QString& text, double size, bool bold) {
        return textWidth(text, size, bold, currentSlot());
    }
    // The bold price size for the width: the preferred size when it fits, else proportional
    // steps down to a multiple of 0.25 that fits (at least 0.25 smaller each round), never
    // below 1. `width` measures the text at a size.
    static double priceSize(double preferred, double available, const std::function<double(double)>& width);
    static double priceSize(const QString& price, double preferred, double available, FontFaces::Slot slot);
    static double priceSize(const QString& price, double preferred, double available) {
        return priceSize(price, preferred, available, currentSlot());
    }

    struct Layout {
        double priceFont = 0;
        QRectF priceFrame;
        QRectF unitFrame;
    };
    Layout layout(const QRectF& rect) const;
    void paint(QPainter& painter, const QRectF& rect) const;
};

}  // namespace qv
