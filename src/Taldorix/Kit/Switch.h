#pragma once

// An on/off switch: a track with a knob, the knob at the trailing end when on (mirrored in
// right-to-left layouts). Space toggles it, like any check box.

#include <QAbstractButton>

namespace qv::kit {

class Switch : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The knob's rectangle in widget coordinates, for the current state and direction.
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace qv::kit
