#include "Taldorix/Kit/Alert.h"

#include <QLabel>
#include <QPushButton>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/OutsideText.h"

namespace qv::kit {

Alert::Alert(QWidget* parent, const AlertSpec& spec) : QMessageBox(parent), destructive_(spec.destructive) {
    setWindowModality(Qt::WindowModal);
    setFont(kit::font(13));
    if (parent) setLayoutDirection(parent->layoutDirection());
    setIcon(spec.destructive ? QMessageBox::Warning : QMessageBox::NoIcon);
    const QString title = outsideText(spec.title, 200, false);
    setWindowTitle(title);
    setTextFormat(Qt::PlainText);
    setText(title);
    setInformativeText(outsideText(spec.message));
    // Qt guesses the informative text's format; outside text must never become markup.
    if (auto* informative = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);

    confirm_ = addButton(spec.confirm, spec.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    if (!spec.cancel.isEmpty()) cancel_ = addButton(spec.cancel, QMessageBox::RejectRole);
    if (spec.destructive) {
        QPalette red = confirm_->palette();
        red.setColor(QPalette::ButtonText, negative(parent ? *parent : *this));
        confirm_->setPalette(red);
    }
    setDefaultButton(spec.destructive && cancel_ ? cancel_ : confirm_);
    setEscapeButton(cancel_ ? static_cast<QAbstractButton*>(cancel_) : confirm_);
    confirm_->setAccessibleName(spec.confirm);
    if (cancel_) cancel_->setAccessibleName(spec.cancel);
}

void Alert::present(std::function<void(bool confirmed)> done) {
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QMessageBox::finished, this, [this, done = std::move(done)](int) {
        if (done) done(clickedButton() == confirm_);
    });
    open();
    // The default button takes the keyboard, so Return on a destructive alert cancels.
    if (QAbstractButton* button = defaultButton()) button->setFocus(Qt::OtherFocusReason);
}

}  // namespace qv::kit
