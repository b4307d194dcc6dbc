/*
 * Measures and lays out a price and its unit on one line. textWidth measures with NativeFont and
 * keeps the widths per thread, and priceSize shrinks the bold price until it fits. layout sizes
 * the unit first, fits the price into what remains after the gap and places both frames; paint
 * then draws them at those sizes.
 */
#include "NativeWidgetsUI/Kit/FittedPriceLine.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "NativeWidgetsUI/Kit/NativeFont.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Platform/WidgetFont.h"
#include "WidgetCore/KeptValues.h"

namespace qv {

FontFaces::Slot FittedPriceLine::currentSlot() { return FontFaces::slot(WidgetFont::language(), WidgetFont::family()); }

double FittedPriceLine::textWidth(const QString& text, double size, bool bold, FontFaces::Slot slot) {
    if (text.isEmpty()) return 0;
    // Fitting a price measures it at several sizes on every refresh of a card: the widths are
    // kept by text, size and face, which skips building a font for each.
    struct Key {
        QString text;
        double size;
        bool bold;
        FontFaces::Slot slot;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const noexcept {
            return qHash(k.text, qHash(k.size)) ^ (std::size_t(k.slot) << 1) ^ std::size_t(k.bold);
        }
    };
    thread_local KeptValues<Key, double, Hash> widths(512);
    return widths.get(Key{text, size, bold, slot},
                      [&] { return std::ceil(Text::width(text, NativeFont::font(slot, size, bold))) + 1; });
}

double FittedPriceLine::priceSize(double preferred, double available, const std::function<double(double)>& width) {
    // Negative room (a unit wider than the rect) is raised to 1, which drives the size down to its
    // floor of 1.
    available = std::max(available, 1.0);
    double size = preferred;
    for (double w = width(size); w > available && size > 1; w = width(size)) {
        // Scales the size by available over width, rounded down to a quarter. For example,
        // preferred 29, available 100 and width 150 give floor(77.33) × 0.25 = 19.25, and the loop
        // then remeasures at that size.
        double next = std::floor(available * size / w * 4) * 0.25;
        // Forces progress of at least a quarter point each round, so the loop ends even if the
        // estimate does not shrink.
        next = std::min(next, size - 0.25);
        size = std::max(next, 1.0);
    }
    return size;
}

double FittedPriceLine::priceSize(const QString& price, double preferred, double available, FontFaces::Slot slot) {
    return priceSize(preferred, available, [&](double size) { return textWidth(price, size, true, slot); });
}

FittedPriceLine::Layout FittedPriceLine::layout(const QRectF& rect) const {
    Layout out;
    const double unitWidth = textWidth(unit, unitSize(compact), false, slot);
    out.priceFont = priceSize(price, preferredSize(compact), rect.width() - unitWidth - gap(), slot);
    const double priceWidth = textWidth(price, out.priceFont, true, slot);
    const bool fa = language.isPersian();
    // The line hugs the trailing edge in Persian (price rightmost), the leading edge otherwise.
    if (fa) {
        // For example, rect right 200, price width 60 and unit width 20 put the price at 140..200
        // and the unit at 117..137.
        out.priceFrame = QRectF(rect.right() - priceWidth, rect.top(), priceWidth, rect.height());
        out.unitFrame = QRectF(out.priceFrame.left() - gap() - unitWidth, rect.top(), unitWidth, rect.height());
    } else {
        out.priceFrame = QRectF(rect.left(), rect.top(), priceWidth, rect.height());
        out.unitFrame = QRectF(out.priceFrame.right() + gap(), rect.top(), unitWidth, rect.height());
    }
    return out;
}

void FittedPriceLine::paint(QPainter& painter, const QRectF& rect) const {
    const Layout l = layout(rect);
    Text::Style priceStyle;
    priceStyle.font = NativeFont::font(slot, l.priceFont, true);
    priceStyle.color = color;
    priceStyle.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    // A price never reverses: it reads left to right in both languages.
    Text::draw(painter, l.priceFrame.adjusted(-1, 0, 1, 0), price, priceStyle);
    Text::Style unitStyle;
    unitStyle.font = NativeFont::font(slot, unitSize(compact), false);
    unitStyle.color = secondary;
    unitStyle.rtl = language.isPersian();
    unitStyle.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    Text::draw(painter, l.unitFrame.adjusted(-1, 0, 1, 0), unit, unitStyle);
}

}  // namespace qv
