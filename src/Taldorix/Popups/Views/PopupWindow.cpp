#include "Taldorix/Popups/Views/PopupWindow.h"

#include <cmath>

#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Appearance.h"
#include "Taldorix/Kit/Accessibility.h"
#include "Taldorix/Popups/Views/PopupX11.h"

namespace qv {

namespace {
constexpr double cornerRadius = 16;

// The cards on screen, so one that goes can have the others it uncovers draw again.
QList<PopupWindow*>& cards() {
    static QList<PopupWindow*> list;
    return list;
}
}  // namespace

PopupWindow::PopupWindow(const char* accessibleName, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt shows tooltips only in the active window, and a card never becomes one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    setFocusPolicy(Qt::NoFocus);
    // Screen readers speak the card when it shows; it never takes focus to be heard.
    kit::markAsNotification(*this);
    setAccessibleName(QString::fromUtf8(accessibleName));
    setWindowTitle(QString::fromUtf8(accessibleName));
    // Asked of the X server each time: a compositor may start or stop while we run.
    compositing_ = PopupX11::compositing();
    // Rounded corners show the desktop through a translucent window; without a compositor
    // the window's shape is cut to the card instead.
    if (compositing_) setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    winId();
    PopupX11::markPopup(this);
    cards().append(this);
}

PopupWindow::~PopupWindow() { cards().removeOne(this); }

void PopupWindow::setCardFrame(const CardBounds& frame) {
    const QRect rect(int(std::lround(frame.x)), int(std::lround(frame.y)), int(std::lround(frame.width)),
                     int(std::lround(frame.height)));
    if (geometry() != rect) setGeometry(rect);
}

void PopupWindow::setCardOpacity(double opacity) {
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    apply();
}

void PopupWindow::orderFront() {
    front_ = true;
    apply();
    if (!isVisible()) return;
    raise();
    repaintSoon();
}

// Without a compositor the X server keeps no picture of a covered window, and a card that
// comes to the front or is uncovered was seen to keep the other card's pixels, or black,
// until something changed in it. It draws itself now and once more a frame later, when the
// window manager's restack has surely landed.
void PopupWindow::repaintSoon() {
    if (compositing_ || !isVisible()) return;
    repaint();
    QTimer::singleShot(1000 / 30, this, [this] {
        if (isVisible()) repaint();
    });
}

void PopupWindow::orderOut() {
    front_ = false;
    apply();
    dropContent();
}

void PopupWindow::setContent(QWidget* content) {
    dropContent();
    content_ = content;
    layout()->addWidget(content);
    content->setFocusPolicy(Qt::NoFocus);
}

void PopupWindow::dropContent() {
    if (!content_) return;
    content_->hide();
    layout()->removeWidget(content_);
    content_->deleteLater();
    content_.clear();
}

void PopupWindow::apply() {
    const bool shown = front_ && opacity_ > 0;
    if (compositing_) setWindowOpacity(opacity_);
    if (shown && !isVisible()) show();
    if (!shown && isVisible()) {
        hide();
        for (PopupWindow* other : cards())
            if (other != this) other->repaintSoon();
    }
}

void PopupWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (compositing_) return;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

}  // namespace qv
