/*
 * Shows the gallery model as a fixed-size dialog window. present() rebuilds the model from the
 * entry's preferences and sizes the window. paint() draws the model into an image at the screen's
 * pixel ratio, and left clicks become remove or add requests.
 */
#include "QuillavenWidgets/GalleryWindow.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "QuillavenWidgets/EntryView.h"

namespace qv::widgets {

GalleryWindow::GalleryWindow() { setFlags(Qt::Dialog); }

void GalleryWindow::present(const WidgetEntry& entry, const Appearance& appearance, const std::string& removeTarget) {
    entry_ = entry;
    appearance_ = appearance;
    model_ = GalleryModel::make(entry.snapshot.preferences, appearance.dark, removeTarget);
    setTitle(model_.windowTitle);
    // Rounded up so fractional layout sizes are not clipped; equal minimum and maximum keep the
    // window from being resized.
    const QSize size(int(std::ceil(model_.size.width())), int(std::ceil(model_.size.height())));
    resize(size);
    setMinimumSize(size);
    setMaximumSize(size);
    update();  // marks the window dirty; requestUpdate() alone paints nothing
}

void GalleryWindow::paint(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), model_.size), model_.colors.background);
    model_.title.paint(painter);
    model_.hint.paint(painter);
    for (const auto& caption : model_.captions) caption.paint(painter);
    for (const auto& item : model_.items) {
        painter.save();
        painter.translate(item.frame.topLeft());
        // Each preview draws in its own frame with the origin at its top-left; save and restore
        // undo the translation for the next one.
        paintEntry(painter, QRectF(QPointF(0, 0), item.frame.size()), item.kind, item.family, entry_, appearance_);
        painter.restore();
    }
    if (model_.removeButton) {
        QPainterPath path;
        path.addRoundedRect(*model_.removeButton, 8, 8);
        painter.setPen(QPen(model_.colors.negative, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        // make() sets removeLabel whenever it sets removeButton, so the dereference follows the
        // check above.
        model_.removeLabel->paint(painter);
    }
}

QImage GalleryWindow::image(double scale) const {
    QImage image(int(std::ceil(model_.size.width() * scale)), int(std::ceil(model_.size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    // With the pixel ratio set, painting stays in points: at scale 2 a 408-point-high model
    // becomes 816 pixels high.
    image.setDevicePixelRatio(scale);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    // Cleared first because a new QImage starts with undefined pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

void GalleryWindow::paintEvent(QPaintEvent*) {
    // Drawn through a 72 dpi image like the widgets, so the type keeps its size.
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image(devicePixelRatio()));
}

void GalleryWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The remove button is tested before the previews, so a click on it never adds a widget.
    if (model_.removeAt(event->position())) {
        emit removeRequested(QString::fromStdString(model_.removeTarget));
        return;
    }
    // Kind and family are sent as their enum values.
    if (const auto* item = model_.itemAt(event->position())) emit addRequested(int(item->kind), int(item->family));
}

}  // namespace qv::widgets
