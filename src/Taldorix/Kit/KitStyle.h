#pragma once

// What every window draws with: the application's fixed-size faces, the palette as Qt palette
// roles (so children inherit it), and the layout direction of the interface language.

#include <QFont>
#include <QPalette>
#include <QString>

#include "WidgetCore/Language.h"

class QWidget;

namespace qv {
struct Palette;
}

namespace qv::kit {

// A face of the current language and font family at a fixed point size; it does not follow
// the desktop's text size.
QFont font(double pointSize, bool bold = false);
void setFont(QWidget& widget, double pointSize, bool bold = false);
// The Latin face at the same size and weight as `like`. The Persian faces draw every ASCII
// digit as a Persian one: paths, versions, hex colours and Gregorian day numbers, which must
// keep their digits, are drawn in it.
QFont latinFont(const QFont& like);
void useLatinFace(QWidget& widget);
// Whether a text holds no right-to-left letter (a version, a path, a product name).
bool isLatin(const QString& text);

// The palette's colours in Qt's roles: Window background, WindowText/Text/ButtonText
// foreground, Base/Button card, Highlight and Link accent, PlaceholderText secondary, Mid
// border, BrightText negative.
QPalette qtPalette(const Palette& palette);
void applyPalette(QWidget& widget, const Palette& palette);

// The text colour on a fill: white wherever it reads (contrast 3:1 or more), else near-black.
QColor textOn(const QColor& fill);

// Colours read back from a widget's (inherited) palette.
QColor accent(const QWidget& widget);
QColor foreground(const QWidget& widget);
QColor secondary(const QWidget& widget);
QColor card(const QWidget& widget);
QColor border(const QWidget& widget);
QColor negative(const QWidget& widget);

// Persian lays out right to left, English left to right.
Qt::LayoutDirection direction(Language language);
// Gives `widget` (and the children that do not set their own) a direction of its own. Qt
// otherwise inherits the parent's, so a left-to-right field inside a Persian window needs it.
void setDirection(QWidget& widget, Qt::LayoutDirection direction);
// The direction a plain text reads in by its first strong character; left to right without one.
Qt::LayoutDirection textDirection(const QString& text);

}  // namespace qv::kit
