/*
 * Qt widgets that sit over the painted face and take its input. FaceButton takes clicks, tooltips
 * and accessible names without painting anything. WidgetHeaderView turns a left press into a panel
 * drag, either by handing the press position to a drag callback or by driving a PanelDragGesture
 * through press, move and release. WidgetFooterView keeps its own footer model, places a
 * transparent date button over the painted date and repaints only when that model changes.
 */
#include "Taldorix/Widget/WidgetParts.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "Taldorix/Widget/WidgetPainter.h"

namespace qv {

FaceButton::FaceButton(QWidget* parent) : QAbstractButton(parent) {
    // No focus, so clicking a tool does not move keyboard focus onto it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

WidgetHeaderView::WidgetHeaderView(std::function<void(const QPoint&)> drag, QWidget* parent)
    : QWidget(parent), drag_(std::move(drag)) {}

void WidgetHeaderView::setEnabledDrag(bool handle, bool enabled) {
    handle_ = handle;
    enabled_ = enabled;
    // The open-hand cursor appears only when the header is a handle and dragging is on.
    setCursor(handle && enabled ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void WidgetHeaderView::mousePressEvent(QMouseEvent* event) {
    // A locked handle still takes the press, so the panel never moves by its background.
    if (!handle_ || event->button() != Qt::LeftButton) return event->ignore();
    if (!enabled_) return;
    // With a drag callback, the press only reports its global position, and the gesture and
    // mouseMoveEvent play no part.
    if (drag_) drag_(event->globalPosition().toPoint());
    else gesture_.press(*event, *this);
}

void WidgetHeaderView::mouseMoveEvent(QMouseEvent* event) {
    if (handle_ && enabled_ && !drag_) gesture_.move(*event, *this);
}

void WidgetHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    // The gesture gets the release whatever the flags, so a drag begun before the handle was
    // turned off still ends.
    gesture_.release(*this);
    QWidget::mouseReleaseEvent(event);
}

WidgetFooterView::WidgetFooterView(std::function<void()> calendar, int* paints, QWidget* parent)
    : QWidget(parent), date_(new FaceButton(this)), paints_(paints) {
    connect(date_, &QAbstractButton::clicked, this, [calendar = std::move(calendar)] {
        if (calendar) calendar();
    });
}

void WidgetFooterView::show(const WidgetFooterModel& model, const QRectF& frame) {
    const QRect area = frame.toAlignedRect();
    // Geometry is updated before the model comparison, so a move alone repositions the footer
    // without repainting it.
    if (geometry() != area) setGeometry(area);
    if (model == model_) return;
    model_ = model;
    // The date button is hidden while busy, since the busy band shows no date to click.
    date_->setVisible(!model.busy);
    date_->setGeometry(model.dateFrame.toAlignedRect());
    date_->setToolTip(model.dateHelp);
    date_->setAccessibleName(model.date);
    date_->setAccessibleDescription(model.dateHelp);
    setAccessibleName(model.busy ? model.busyText : model.source);
    setAccessibleDescription(model.busy ? QString() : model.dotLabel);
    update();
}

void WidgetFooterView::paintEvent(QPaintEvent*) {
    // paints_ may be null; when set, it counts every footer repaint.
    if (paints_) ++*paints_;
    QPainter painter(this);
    paintWidgetFooter(painter, model_);
}

}  // namespace qv
