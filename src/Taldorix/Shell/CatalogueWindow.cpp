/*
 * A top-level window holding at most one content widget with no margins; closing hides it and
 * emits closed, and the window is kept, not deleted.
 */
#include "Taldorix/Shell/CatalogueWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace qv {

CatalogueWindow::CatalogueWindow() : QWidget(nullptr, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void CatalogueWindow::setContent(std::unique_ptr<QWidget> content) {
    // The previous content is deleted before the new one is taken.
    delete content_;
    content_ = content.release();
    if (content_) layout()->addWidget(content_);
}

void CatalogueWindow::closeEvent(QCloseEvent* event) {
    event->accept();  // hides; the object stays for reuse
    emit closed();
}

}  // namespace qv
