#pragma once

// An alert over one window: a title, a message, a confirm button and (optionally) a cancel
// button. A destructive alert marks its confirm button as destructive, draws it in the
// negative colour and makes Cancel the default, so Return never destroys by accident.
// Title and message may come from outside: they are shown as plain text, bounded.

#include <functional>

#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace qv::kit {

struct AlertSpec {
    QString title;
    QString message;
    QString confirm;
    // Empty: the alert only informs and has the confirm button alone.
    QString cancel;
    bool destructive = false;
};

class Alert : public QMessageBox {
    Q_OBJECT

public:
    Alert(QWidget* parent, const AlertSpec& spec);

    QAbstractButton* confirmButton() const { return confirm_; }
    QAbstractButton* cancelButton() const { return cancel_; }
    bool destructive() const { return destructive_; }

    // Opens the alert window-modal without blocking; `done` hears whether it was confirmed
    // (Escape, Cancel and closing the window all count as not). The alert deletes itself.
    void present(std::function<void(bool confirmed)> done);

private:
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool destructive_ = false;
};

}  // namespace qv::kit
