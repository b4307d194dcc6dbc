/*
 * Shows a content widget in a borderless popup with an arrow pointing at an anchor widget.
 * placePopover is pure geometry: it picks the side with room, clamps the frame inside the screen
 * and keeps the arrow over the anchor. Popover owns its content widget, sizes it from
 * contentSize_, and paints body and arrow as one outlined shape. The expected order is setContent
 * and setContentSize, then showFor. The popup closes on Escape, on the usual outside click, or
 * when the anchor is destroyed, and every hide emits dismissed.
 */
#include "Taldorix/Kit/Popover.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "Taldorix/Kit/KitStyle.h"

namespace qv::kit {
namespace {

constexpr int gapToAnchor = 2;
constexpr int screenMargin = 4;

}  // namespace

PopoverPlacement placePopover(const QRect& anchor, const QSize& content, const QRect& screen, PopoverEdge preferred) {
    // The frame is taller than the content by the arrow's strip.
    const int height = content.height() + Popover::arrowHeight;
    const int width = content.width();
    // QRect::bottom() is the last row inside the anchor, so + 1 is the first row below it.
    const int belowY = anchor.bottom() + 1 + gapToAnchor;
    const int aboveY = anchor.top() - gapToAnchor - height;
    const bool roomBelow = belowY + height <= screen.bottom() + 1;
    const bool roomAbove = aboveY >= screen.top();
    PopoverEdge edge = preferred;
    // The popover flips only when the preferred side lacks room and the other side has it; with
    // room on neither side it keeps the preferred side.
    if (preferred == PopoverEdge::below && !roomBelow && roomAbove) edge = PopoverEdge::above;
    if (preferred == PopoverEdge::above && !roomAbove && roomBelow) edge = PopoverEdge::below;
    const int y = edge == PopoverEdge::below ? belowY : aboveY;

    const int centre = anchor.left() + anchor.width() / 2;
    const int minX = screen.left() + screenMargin;
    // Kept at least minX, so on a screen narrower than the popover it starts at the left margin.
    const int maxX = std::max(minX, screen.right() + 1 - screenMargin - width);
    // On a screen 0–1919 wide with a popover 300 wide, x may range from 4 to 1616; an anchor
    // centred at 1800 gives 1650, clamped to 1616, and the arrow then sits 184 in from the left.
    const int x = std::clamp(centre - width / 2, minX, maxX);
    // The arrow keeps pointing at the anchor, but stays clear of the rounded corners.
    const int arrowX = std::clamp(centre - x, Popover::radius + Popover::arrowHeight,
                                  std::max(Popover::radius + Popover::arrowHeight, width - Popover::radius - Popover::arrowHeight));
    return {QRect(x, y, width, height), edge, arrowX};
}

Popover::Popover(QWidget* parent) : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameShape(QFrame::NoFrame);
}

void Popover::setContent(QWidget* content) {
    if (content_ == content) return;
    // The popover owns its content: the previous widget is deleted, and passing null just removes
    // it.
    delete content_;
    content_ = content;
    if (content_) content_->setParent(this);
    layoutContent();
}

void Popover::setContentSize(const QSize& size) {
    contentSize_ = size;
    // Until the popover has been placed for an anchor, the arrow sits at the middle of the
    // content.
    if (!anchor_) arrowX_ = size.width() / 2;
    layoutContent();
}

void Popover::showFor(QWidget* anchor, PopoverEdge preferred) {
    if (!anchor) return;
    anchor_ = anchor;
    setLayoutDirection(anchor->layoutDirection());
    // In global coordinates, because the popover is a top-level window.
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    // Without any screen, the popover is placed inside a 4000-pixel square around the anchor.
    const QRect available = screen ? screen->availableGeometry() : QRect(anchorRect.center() - QPoint(2000, 2000), QSize(4000, 4000));
    const auto placement = placePopover(anchorRect, contentSize_, available, preferred);
    edge_ = placement.edge;
    arrowX_ = placement.arrowX;
    setGeometry(placement.frame);
    layoutContent();
    show();
    raise();
    activateWindow();
    if (content_) content_->setFocus(Qt::PopupFocusReason);
    // Closing follows the anchor: a popover without its control would point at nothing.
    connect(anchor, &QObject::destroyed, this, &QWidget::close, Qt::UniqueConnection);
}

void Popover::layoutContent() {
    // Pointing down at content below the anchor, the arrow takes the top strip, so the content
    // starts below it.
    const int top = edge_ == PopoverEdge::below ? arrowHeight : 0;
    // Resized only while hidden; once shown, the geometry set in showFor is kept.
    if (!isVisible()) resize(contentSize_.width(), contentSize_.height() + arrowHeight);
    // The content is inset 8 px on each side of the body.
    if (content_) content_->setGeometry(QRect(QPoint(0, top), contentSize_).adjusted(8, 8, -8, -8));
    update();
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool below = edge_ == PopoverEdge::below;
    // The body leaves out the arrow's strip and is inset half a pixel so the 1 px outline stays
    // inside the window.
    const QRectF body = QRectF(0, below ? arrowHeight : 0, width(), height() - arrowHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    QPainterPath arrow;
    const double tipY = below ? 0.5 : height() - 0.5;
    // The arrow's base reaches a pixel into the body, so the union has no seam between them.
    const double baseY = below ? body.top() + 1 : body.bottom() - 1;
    arrow.moveTo(arrowX_ - arrowHeight, baseY);
    arrow.lineTo(arrowX_, tipY);
    arrow.lineTo(arrowX_ + arrowHeight, baseY);
    arrow.closeSubpath();
    // Merged into one path, so a single outline runs around both body and arrow.
    path = path.united(arrow);
    painter.fillPath(path, palette().color(QPalette::Window));
    painter.setPen(QPen(border(*this), 1));
    painter.drawPath(path);
}

void Popover::keyPressEvent(QKeyEvent* event) {
    // Accepted here, so Escape closes only the popover and is not passed on.
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void Popover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Emitted on every hide, whatever caused it.
    emit dismissed();
}

}  // namespace qv::kit
