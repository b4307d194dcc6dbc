#pragma once

// A desktop panel (the floating widget or the desktop calendar): a frameless tool window that
// shows without taking focus, hosts a content widget given to it, and tells the user's moves
// apart from the coordinator's own.

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

#include "Taldorix/Shell/PanelDrag.h"
#include "Taldorix/Shell/PanelPlacement.h"

namespace qv {

class DesktopPanel : public QWidget {
    Q_OBJECT
public:
    DesktopPanel(PanelKind kind, const QString& accessibleName);
    ~DesktopPanel() override;

    PanelKind kind() const { return kind_; }

    // Replaces the content (the old one is released).
    void setContent(std::unique_ptr<QWidget> content);
    QWidget* content() const { return content_; }

    // The corner radius of the content's rounded face (0: square). Where the corners cannot show
    // the desktop through the window (no compositor), the window takes the rounded shape.
    void setCornerRadius(double radius);
    double cornerRadius() const { return cornerRadius_; }

    // Whether the drag handles in the content move the panel.
    void setDragEnabled(bool enabled);
    bool dragEnabled() const { return dragEnabled_; }

    // Moves the panel to `frame` (y down) as the coordinator's own move: the window system
    // reports it later, and a report of this frame is never taken for a user's drag.
    void place(const QRect& frame);
    const QRect& placedFrame() const { return placed_; }

    // A drag through a handle: the moves from its start to its end are the user's. Any other
    // move (the window manager's, as on a screen change) is not.
    void beginUserMove() { userMoving_ = true; }
    void endUserMove() { userMoving_ = false; }
    bool userMoving() const { return userMoving_; }

    // Key presses for the panel's owner; answers whether the key was used.
    std::function<bool(QKeyEvent*)> keyHandler;

signals:
    // The user moved the panel (a drag through a handle).
    void userMoved(const QRect& frame);
    // The window manager mapped the panel after a show: hints now go as EWMH messages.
    void mapped();

protected:
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateShape();

    PanelKind kind_;
    QWidget* content_ = nullptr;
    bool dragEnabled_ = true;
    QRect placed_;
    bool awaitingMap_ = false;
    bool userMoving_ = false;
    double cornerRadius_ = 0;
};

// A transparent strip in a panel's content (its header) that drags the panel. While dragging
// is off it lets clicks through to the content beneath.
class PanelDragHandle : public QWidget {
    Q_OBJECT
public:
    explicit PanelDragHandle(QWidget* parent = nullptr);
    void setEnabledForDrag(bool enabled);
    bool enabledForDrag() const { return enabled_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool enabled_ = true;
    PanelDragGesture gesture_;
};

}  // namespace qv
