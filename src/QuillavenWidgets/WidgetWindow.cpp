#include "QuillavenWidgets/WidgetWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "Platform/WindowHints.h"
#include "QuillavenWidgets/EntryView.h"

namespace qv::widgets {
namespace {

// Clears what lies outside the rounded edge (smooth, unlike a clip path) so a compositor shows
// the desktop there.
void roundCorners(QImage& image) {
    const QRectF rect(QPointF(0, 0), image.deviceIndependentSize());
    QPainterPath edge;
    edge.addRoundedRect(rect, WidgetWindow::cornerRadius, WidgetWindow::cornerRadius);
    QPainterPath corners;
    corners.addRect(rect);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(corners.subtracted(edge), Qt::black);
}

}  // namespace

WidgetWindow::WidgetWindow(const Placement& placement) : placement_(placement) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus);
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);  // the rounded corners show the desktop
    setFormat(format);
    const KindInfo& info = kindInfo(placement.kind);
    setTitle(QString::fromUtf8(info.displayName.data(), int(info.displayName.size())));
    const QSizeF size = familySize(placement.family);
    setGeometry(placement.x, placement.y, int(size.width()), int(size.height()));
    setMinimumSize(geometry().size());
    setMaximumSize(geometry().size());
}

void WidgetWindow::setEntry(std::shared_ptr<const WidgetEntry> entry, const Appearance& appearance) {
    const bool same = entry_ && entry && entry_ == entry && appearance_ == appearance;
    entry_ = std::move(entry);
    appearance_ = appearance;
    if (same) return;
    image_ = QImage();
    update();  // marks the window dirty; requestUpdate() alone paints nothing
}

std::string WidgetWindow::linkAt(const QPointF& point) const {
    if (!entry_) return {};
    return entryLink(placement_.kind, placement_.family, *entry_, point, appearance_);
}

void WidgetWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
    if (!entry_) return;
    // The faces measure their type on a 72 dpi device; drawn straight onto the window they
    // would take the screen's dpi. The image is kept until the entry changes.
    if (image_.isNull() || image_.devicePixelRatio() != devicePixelRatio()) {
        image_ = entryImage(placement_.kind, placement_.family, *entry_, appearance_, devicePixelRatio());
        roundCorners(image_);
    }
    painter.drawImage(QPointF(0, 0), image_);
}

void WidgetWindow::showEvent(QShowEvent* event) {
    QRasterWindow::showEvent(event);
    updateShape();
}

void WidgetWindow::resizeEvent(QResizeEvent* event) {
    QRasterWindow::resizeEvent(event);
    if (isVisible()) updateShape();
}

// Without a compositor the transparent corners would show black: the window takes the rounded
// shape instead. Asked of the X server at show time and when the size changes, never while
// painting.
void WidgetWindow::updateShape() {
    if (WindowHints::compositing() == false) setMask(WindowHints::roundedShape(size(), cornerRadius));
    else if (!mask().isEmpty()) setMask(QRegion());
}

void WidgetWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit editRequested(QString::fromStdString(placement_.id));
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragging_ = false;
    pressGlobal_ = event->globalPosition().toPoint();
    pressPosition_ = position();
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPoint delta = event->globalPosition().toPoint() - pressGlobal_;
    if (!dragging_ && delta.manhattanLength() < dragThreshold) return;
    dragging_ = true;
    setPosition(pressPosition_ + delta);
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        placement_.x = x();
        placement_.y = y();
        emit moved(QString::fromStdString(placement_.id), position());
        return;
    }
    const std::string link = linkAt(event->position());
    if (!link.empty()) emit linkActivated(QString::fromStdString(link));
}

}  // namespace qv::widgets
