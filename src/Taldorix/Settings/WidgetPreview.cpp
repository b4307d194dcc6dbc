/*
 * Builds a WidgetModel from the store and the draft whenever either signals a change, and keeps it
 * only when it differs from the one shown, then resizes and repaints. Painting scales the model's
 * natural size to 350 wide.
 */
#include "Taldorix/Settings/WidgetPreview.h"

#include <QPainter>
#include <QTimer>

#include "Platform/Appearance.h"
#include "Taldorix/Settings/SettingsDraft.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Widget/WidgetPainter.h"

namespace qv {

WidgetPreview::WidgetPreview(AppStore& store, SettingsDraft& draft, QWidget* parent)
    : QWidget(parent), store_(store), draft_(draft) {
    setObjectName("live-preview");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (auto signal : {&AppStore::marketChanged, &AppStore::connectedChanged, &AppStore::statusChanged,
                        &AppStore::nowChanged, &AppStore::catalogChanged})
        connect(&store_, signal, this, &WidgetPreview::refresh);
    connect(&draft_, &SettingsDraft::changed, this, &WidgetPreview::refresh);
    refresh();
}

QSizeF WidgetPreview::frame(QSizeF natural) {
    // A zero or negative width gives a 350 by 0 frame instead of dividing by it.
    if (natural.width() <= 0) return {previewWidth, 0};
    // A 200 by 100 face gives 350 by 175.
    return {previewWidth, previewWidth * natural.height() / natural.width()};
}

void WidgetPreview::refresh() {
    // Hidden (another page is shown): nothing to follow until it shows again.
    if (!isVisible() && model_.size.width() > 0) return;
    WidgetModel next = WidgetModel::make(WidgetInput::from(store_, draft_.draft(), false, {}, Appearance::current()));
    if (next == model_) return;
    model_ = std::move(next);
    setFixedSize(frame(model_.size).toSize());
    update();
}

void WidgetPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Clearing the model forces the refresh below to rebuild, picking up changes made while
    // hidden.
    model_ = {};
    refresh();
}

void WidgetPreview::paintEvent(QPaintEvent*) {
    if (model_.size.width() <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = previewWidth / model_.size.width();
    p.scale(scale, scale);
    paintWidgetFace(p, model_);
}

}  // namespace qv
