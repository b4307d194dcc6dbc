/*
 * Copies an owner widget's palette, font and layout direction onto popup windows, and keeps doing
 * so for a combo box's list. A ListDresser, parented to the box, filters Show events on the list's
 * window and dresses the list view, and its window when that differs from the box's, each time it
 * opens.
 */
#include "Taldorix/Kit/PopupLook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace qv::kit {

void dressPopup(QWidget& popup, const QWidget& owner) { dressPopup(popup, owner, owner.layoutDirection()); }

void dressPopup(QWidget& popup, const QWidget& owner, Qt::LayoutDirection direction) {
    popup.setPalette(owner.palette());
    popup.setFont(owner.font());
    popup.setLayoutDirection(direction);
}

namespace {

// Dresses the list's window each time the box shows it: the box's look may have changed since.
class ListDresser : public QObject {
public:
    ListDresser(QComboBox& box) : QObject(&box), box_(box) {}

    void dress() {
        QAbstractItemView* list = box_.view();
        dressPopup(*list, box_);
        // When the list view sits in its own popup window, that window needs the owner's look as
        // well as the view.
        if (QWidget* frame = list->window(); frame != box_.window()) dressPopup(*frame, box_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == box_.view()->window()) dress();
        return false;
    }

private:
    QComboBox& box_;
};

}  // namespace

void dressPopupList(QComboBox& box) {
    auto* dresser = new ListDresser(box);
    dresser->dress();
    box.view()->window()->installEventFilter(dresser);
}

}  // namespace qv::kit
