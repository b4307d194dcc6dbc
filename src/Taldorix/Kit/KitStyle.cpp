#include "Taldorix/Kit/KitStyle.h"

#include <QWidget>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/WidgetFont.h"

namespace qv::kit {

QFont font(double pointSize, bool bold) { return WidgetFont::font(pointSize, bold); }

void setFont(QWidget& widget, double pointSize, bool bold) { widget.setFont(font(pointSize, bold)); }

QPalette qtPalette(const Palette& p) {
    QPalette q;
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
        q.setColor(group, QPalette::HighlightedText, Qt::white);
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
