#pragma once

// A push button whose title is laid out in the button's own direction. The style would lay it
// out in the painter's, which inside a window is left to right: a Persian title then shows its
// "…" beside the icon instead of at its end.

#include <QPushButton>

namespace qv::kit {

class PushButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qv::kit
