#include "Taldorix/Shell/DesktopPanel.h"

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
    delete content_;
    content_ = content.release();
    if (content_) {
        layout()->addWidget(content_);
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
    if (isVisible() && geometry().topLeft() != placed_.topLeft()) emit userMoved(geometry());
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
    if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
    event->accept();
}

}  // namespace qv
