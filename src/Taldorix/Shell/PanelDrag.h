#pragma once

// A drag of a desktop panel by its handle. A press alone is a click: the panel starts to move
// only once the pointer has travelled the drag distance with the left button still down, and
// then follows the pointer from the point pressed until the button is released.

#include <optional>

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace qv {

class PanelDragGesture {
public:
    void press(const QMouseEvent& event, QWidget& handle);
    // Moves `handle`'s window with the pointer once it has passed the drag distance; whether
    // the window follows it now.
    bool move(const QMouseEvent& event, QWidget& handle);
    void release(QWidget& handle);

private:
    std::optional<QPoint> pressed_;  // global
    QPoint origin_;                  // of the window at the press
    bool dragging_ = false;
};

}  // namespace qv
