#pragma once

// What screen readers are told about the kit's widgets. A container that is not a window never
// carries a window's role, and the parts a widget paints itself (day tiles, segments, recorded
// rows) are offered as elements of their own, named, with the one under the keyboard reported
// as focused.

#include <QRect>
#include <QString>

class QWidget;

namespace qv::kit {

// One part a widget paints itself.
struct PaintedItem {
    enum class Kind { button, radioButton, listItem };
    Kind kind = Kind::button;
    QString name;
    QString description;
    QRect frame;  // in the widget's coordinates
    bool checked = false;  // radio buttons: the chosen one
    bool selected = false;
};

// Implemented by a widget (besides QWidget) whose painted parts screen readers should reach.
class PaintedItems {
public:
    enum class Kind { grouping, radioGroup, list, table };

    virtual ~PaintedItems() = default;
    virtual Kind paintedItemsKind() const = 0;
    virtual int paintedItemCount() const = 0;
    virtual PaintedItem paintedItem(int index) const = 0;
    // The item the keyboard is on (-1: none); it is the focused element while the widget has focus.
    virtual int focusedPaintedItem() const { return -1; }
    // What a screen reader's press does (as a click on the item would).
    virtual void pressPaintedItem(int) {}
    // The item under a point in the widget's coordinates (-1: none).
    int paintedItemAt(const QPoint& point) const;
};

// Installs the interfaces above (once per process; every kit widget that needs them calls it).
void installAccessibility();

// Reports the keyboard's item of `widget` (a PaintedItems) as focused, and its checked state
// when it has one, so a screen reader speaks each move; nothing while the widget lacks focus.
void announceFocusedItem(QWidget& widget);

// Makes a window a notification to screen readers: spoken when it shows, without taking
// focus (popup cards, banners). Call before the window is named or shown.
void markAsNotification(QWidget& window);

// Puts the keyboard stops inside `root` into reading order (the order of its layouts, depth
// first: top to bottom, and along each row as the language reads), between `before` and `after`.
void orderFocusByLayout(QWidget& root, QWidget* before, QWidget* after);

// Sets a tooltip that Qt shows as plain text and gives screen readers the same text without
// the markup that keeps it plain (an empty text clears both).
void setPlainToolTip(QWidget& widget, const QString& text);

}  // namespace qv::kit
