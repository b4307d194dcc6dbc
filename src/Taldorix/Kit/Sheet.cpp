/*
 * A window-modal dialog that takes its parent's layout direction. present opens it without
 * blocking, then raises and activates it.
 */
#include "Taldorix/Kit/Sheet.h"

namespace qv::kit {

Sheet::Sheet(QWidget* parent) : QDialog(parent, Qt::Dialog) {
    setWindowModality(Qt::WindowModal);
    setModal(true);
    if (parent) setLayoutDirection(parent->layoutDirection());
}

void Sheet::present() {
    open();
    raise();
    activateWindow();
}

}  // namespace qv::kit
