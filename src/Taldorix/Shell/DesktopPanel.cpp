/*
 * Frameless tool window that shows without activation and owns one content widget. Drag handles in
 * the content run a PanelDragGesture, which moves the window and brackets the drag with
 * beginUserMove and endUserMove, so moveEvent emits userMoved only between them. place records the
 * coordinator's own frame so a report of that frame never counts as the user's. Each show re-arms
 * mapped(), sent on the native window's first exposure, and refreshes the mask that rounds the
 * corners when transparency is unavailable.
 */
#include "Taldorix/Shell/DesktopPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>

namespace qv {

DesktopPanel::DesktopPanel(PanelKind kind, const QString& accessibleName)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), kind_(kind) {
    setAttribute(Qt::WA_ShowWithoutActivating);  // never takes focus from the user's window when shown
    setAttribute(Qt::WA_AlwaysShowToolTips);     // so its tools' labels show while it is not active
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Clear corners need a compositor; without one they would show black.
    if (WindowHints::compositing().value_or(false)) setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(accessibleName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

DesktopPanel::~DesktopPanel() = default;

void DesktopPanel::setContent(std::unique_ptr<QWidget> content) {
    // The old content is deleted here. Adding the new one to the layout makes the panel its Qt
    // parent, so it is destroyed with the panel. A null content just clears it.
    delete content_;
    content_ = content.release();
    if (content_) {
        layout()->addWidget(content_);
        // Handles in the new content start enabled, so the panel's current setting is applied to
        // them.
        setDragEnabled(dragEnabled_);
    }
}

void DesktopPanel::setDragEnabled(bool enabled) {
    dragEnabled_ = enabled;
    for (auto* handle : findChildren<PanelDragHandle*>()) handle->setEnabledForDrag(enabled);
}

void DesktopPanel::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    if (isVisible()) updateShape();
}

// Asked of the X server at show time and when the size changes, never while painting.
void DesktopPanel::updateShape() {
    const bool seeThrough = testAttribute(Qt::WA_TranslucentBackground) && WindowHints::compositing().value_or(false);
    // The mask is set only when the corners are rounded but cannot be see-through; otherwise any
    // earlier mask is removed, as after the radius goes back to 0.
    if (cornerRadius_ > 0 && !seeThrough && WindowHints::available())
        setMask(WindowHints::roundedShape(size(), cornerRadius_));
    else if (!mask().isEmpty())
        clearMask();
}

void DesktopPanel::place(const QRect& frame) {
    placed_ = frame;
    setFixedSize(frame.size());
    setGeometry(frame);
}

void DesktopPanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Placed at (100, 200), a drag report of (130, 200) emits; a report of (100, 200), or any move
    // outside a drag, does not.
    if (isVisible() && userMoving_ && geometry().topLeft() != placed_.topLeft()) emit userMoved(geometry());
}

void DesktopPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) updateShape();
}

void DesktopPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateShape();
    if (QWindow* handle = windowHandle()) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
        awaitingMap_ = true;
    }
}

bool DesktopPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only the first exposure after a show emits mapped(). Later ones, as when the window is
    // uncovered, find the flag cleared.
    if (awaitingMap_ && event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        awaitingMap_ = false;
        emit mapped();
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopPanel::keyPressEvent(QKeyEvent* event) {
    if (keyHandler && keyHandler(event)) return;
    QWidget::keyPressEvent(event);
}

PanelDragHandle::PanelDragHandle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setEnabledForDrag(true);
}

void PanelDragHandle::setEnabledForDrag(bool enabled) {
    enabled_ = enabled;
    // While off, mouse events fall through to the content beneath and the hand cursor goes.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    if (enabled)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void PanelDragHandle::mousePressEvent(QMouseEvent* event) {
    if (!enabled_ || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    gesture_.press(*event, *this);
    event->accept();
}

void PanelDragHandle::mouseMoveEvent(QMouseEvent* event) {
    if (enabled_) gesture_.move(*event, *this);
    event->accept();
}

void PanelDragHandle::mouseReleaseEvent(QMouseEvent* event) {
    // Ends the gesture even while dragging is off, so one begun before it was turned off does not
    // linger.
    gesture_.release(*this);
    QWidget::mouseReleaseEvent(event);
}

void PanelDragGesture::press(const QMouseEvent& event, QWidget& handle) {
    if (event.button() != Qt::LeftButton) return;
    release(handle);
    pressed_ = event.globalPosition().toPoint();
    origin_ = handle.window()->pos();
}

// The panel follows the pointer itself (the button stays held on the handle, which keeps
// getting the moves), so the drag ends exactly at the release.
bool PanelDragGesture::move(const QMouseEvent& event, QWidget& handle) {
    if (!pressed_) return false;
    if (!(event.buttons() & Qt::LeftButton)) {
        release(handle);
        return false;
    }
    const QPoint travelled = event.globalPosition().toPoint() - *pressed_;
    // With a drag distance of 10, a travel of (4, 5) (Manhattan 9) stays a click, and (6, 5)
    // (Manhattan 11) starts the drag.
    if (!dragging_ && travelled.manhattanLength() < QApplication::startDragDistance()) return false;
    QWidget* window = handle.window();
    if (!dragging_) {
        dragging_ = true;
        if (auto* panel = qobject_cast<DesktopPanel*>(window)) panel->beginUserMove();
    }
    // Position is computed from the start, not step by step: origin (300, 200), pressed at (320,
    // 210), pointer at (350, 260) puts the window at (330, 250).
    window->move(origin_ + travelled);
    return true;
}

void PanelDragGesture::release(QWidget& handle) {
    if (dragging_)
        if (auto* panel = qobject_cast<DesktopPanel*>(handle.window())) panel->endUserMove();
    dragging_ = false;
    pressed_.reset();
}

}  // namespace qv
