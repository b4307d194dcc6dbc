#include "Taldorix/Kit/Alert.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/OutsideText.h"

namespace qv::kit {
namespace {

// Qt sizes a message box by its texts; the title bar shows the title beside the window
// manager's buttons, so after Qt's sizing the alert is widened to hold the whole title.
class TitleWidth : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
            QTimer::singleShot(0, box, [box] { widen(*box); });
        return false;
    }

private:
    static void widen(QMessageBox& box) {
        QFont bold = box.font();
        bold.setBold(true);
        int wanted = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 160;  // + the bar's buttons
        if (const QScreen* screen = box.screen()) wanted = std::min(wanted, screen->availableGeometry().width() - 40);
        if (box.width() < wanted) box.setFixedSize(wanted, box.height());
    }
};

}  // namespace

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
    installEventFilter(new TitleWidth(this));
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
