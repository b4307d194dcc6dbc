#pragma once

// A pop-up menu button whose chosen text is laid out in the control's own direction (the
// style would take the painter's, left to right inside any window).

#include <QComboBox>

namespace qv::kit {

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qv::kit
