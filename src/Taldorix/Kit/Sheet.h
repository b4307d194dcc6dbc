#pragma once

// A sheet: a dialog that belongs to one window and blocks only that window while it is open
// (window-modal). Escape cancels it; the content decides when it is accepted.

#include <QDialog>

namespace qv::kit {

class Sheet : public QDialog {
    Q_OBJECT

public:
    // `parent` is the window the sheet belongs to; the sheet takes its direction and palette.
    explicit Sheet(QWidget* parent);

    // Opens the sheet without blocking the caller; `finished` reports the result.
    void present();
};

}  // namespace qv::kit
