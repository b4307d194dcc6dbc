/*
 * Thin shared helpers for the kit's widgets. Fonts come from WidgetFont at fixed point sizes, and
 * a Latin family can be swapped in while size and weight are kept. qtPalette writes the
 * application palette into Qt roles for all three colour groups, and the colour getters read those
 * same roles back from any widget, so the role chosen for each colour must match in both places.
 * The remaining helpers turn a language or a text into a layout direction and pick a readable text
 * colour on a fill.
 */
#include "Taldorix/Kit/KitStyle.h"

#include <cmath>

#include <QWidget>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/WidgetFont.h"

namespace qv::kit {

QFont font(double pointSize, bool bold) { return WidgetFont::font(pointSize, bold); }

void setFont(QWidget& widget, double pointSize, bool bold) { widget.setFont(font(pointSize, bold)); }

QFont latinFont(const QFont& like) {
    QFont face = like;
    const std::string latin = WidgetFont::registeredFamily(WidgetFont::Slot::latin, like.bold());
    // Without a registered Latin family, the result is `like` unchanged.
    if (!latin.empty()) face.setFamilies({QString::fromStdString(latin)});
    return face;
}

void useLatinFace(QWidget& widget) {
    const QFont face = latinFont(widget.font());
    // Set only on a change, to avoid a font change event and relayout when it is already Latin.
    if (widget.font() != face) widget.setFont(face);
}

bool isLatin(const QString& text) {
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        // Any strong right-to-left letter or Arabic-Indic digit makes the text non-Latin; European
        // digits and punctuation do not, and an empty text counts as Latin.
        if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirAN) return false;
    }
    return true;
}

namespace {

double luminance(const QColor& c) {
    // Relative luminance as in WCAG: each sRGB channel is linearised, then weighted.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

QColor textOn(const QColor& fill) {
    // White is the platform's look on a filled control; it gives way only where it hardly reads.
    const double whiteContrast = 1.05 / (luminance(fill) + 0.05);
    return whiteContrast >= 3 ? QColor(Qt::white) : QColor(0x1D, 0x1D, 0x1F);
}

QPalette qtPalette(const Palette& p) {
    QPalette q;
    // The same colours are used in every group, except disabled text, which takes the secondary
    // colour.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? p.secondary : p.foreground;
        q.setColor(group, QPalette::Window, p.background);
        q.setColor(group, QPalette::WindowText, text);
        q.setColor(group, QPalette::Text, text);
        q.setColor(group, QPalette::ButtonText, text);
        q.setColor(group, QPalette::Base, p.card);
        q.setColor(group, QPalette::AlternateBase, p.card);
        q.setColor(group, QPalette::Button, p.card);
        q.setColor(group, QPalette::Highlight, p.accent);
        // Selected text uses textOn, so it stays readable on whatever accent colour the palette
        // has.
        q.setColor(group, QPalette::HighlightedText, textOn(p.accent));
        q.setColor(group, QPalette::Link, p.accent);
        q.setColor(group, QPalette::LinkVisited, p.accent);
        q.setColor(group, QPalette::PlaceholderText, p.secondary);
        q.setColor(group, QPalette::Mid, p.border);
        q.setColor(group, QPalette::Dark, p.border);
        q.setColor(group, QPalette::Light, p.card);
        q.setColor(group, QPalette::BrightText, p.negative);
        q.setColor(group, QPalette::ToolTipBase, p.card);
        q.setColor(group, QPalette::ToolTipText, p.foreground);
    }
    return q;
}

void applyPalette(QWidget& widget, const Palette& palette) { widget.setPalette(qtPalette(palette)); }

// These getters depend on the roles qtPalette writes: accent is Highlight, secondary is
// PlaceholderText, card is Base, border is Mid and negative is BrightText.
QColor accent(const QWidget& w) { return w.palette().color(QPalette::Highlight); }
QColor foreground(const QWidget& w) { return w.palette().color(QPalette::WindowText); }
QColor secondary(const QWidget& w) { return w.palette().color(QPalette::PlaceholderText); }
QColor card(const QWidget& w) { return w.palette().color(QPalette::Base); }
QColor border(const QWidget& w) { return w.palette().color(QPalette::Mid); }
QColor negative(const QWidget& w) { return w.palette().color(QPalette::BrightText); }

Qt::LayoutDirection direction(Language language) {
    return language.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void setDirection(QWidget& widget, Qt::LayoutDirection direction) { widget.setLayoutDirection(direction); }

Qt::LayoutDirection textDirection(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

}  // namespace qv::kit
