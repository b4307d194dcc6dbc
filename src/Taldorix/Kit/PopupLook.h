#pragma once

// Menus and the lists of pop-up buttons are windows of their own: Qt gives them neither the
// palette nor the direction of the window they open from, so a dark or Persian window would
// open a light, left-to-right menu. These give them their owner's.

#include <Qt>

class QComboBox;
class QWidget;

namespace qv::kit {

// The owner's palette, font and layout direction on a popup window (a QMenu).
void dressPopup(QWidget& popup, const QWidget& owner);
// The same with the direction of the language, for owners laid out left to right for their own
// drawing (the month grid, the note rows).
void dressPopup(QWidget& popup, const QWidget& owner, Qt::LayoutDirection direction);
// The same for a pop-up button's list, now and whenever it opens.
void dressPopupList(QComboBox& box);

}  // namespace qv::kit
