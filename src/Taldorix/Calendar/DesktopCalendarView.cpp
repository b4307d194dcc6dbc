/*
 * Shows the desktop calendar panel as one cached image plus invisible buttons over its clickable
 * parts. Store and scheme signals call `invalidate`, which marks the content stale and queues at
 * most one `refresh` per event-loop turn. `refresh` rebuilds the face from the store's snapshot,
 * records the current day's bounds, repositions the link buttons and redraws the image.
 * `paintEvent` only copies the image, and redraws it just when the target's pixel ratio differs.
 * `applyModel` must run before any `refresh`, because the face is sized from `model_.face`.
 */
#include "Taldorix/Calendar/DesktopCalendarView.h"

#include <cmath>

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Calendar/NativeCalendarView.h"
#include "NativeWidgetsUI/Kit/NativeWidgetBackground.h"
#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "Platform/Appearance.h"
#include "Taldorix/Kit/SchemeWatcher.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Widget/WidgetParts.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {

namespace {

using Model = DesktopCalendarModel;

QRectF panelRect() { return QRectF(0, 0, Model::width, Model::height); }

void paintButton(QPainter& painter, const Model::Button& button) {
    SymbolImages::paint(painter, button.frame, button.symbol, Model::symbolSize, button.color);
}

}  // namespace

DesktopCalendarView::DesktopCalendarView(AppStore& store, Actions actions, QWidget* parent)
    : QWidget(parent),
      store_(store),
      actions_(std::move(actions)),
      scheme_(new kit::SchemeWatcher(this)),
      hide_(new FaceButton(this)),
      add_(new FaceButton(this)),
      handle_(new PanelDragHandle(this)) {
    // Fixed at the model's 650 × 390 pt, which the drawn frames assume.
    setFixedSize(sizeHint());
    connect(hide_, &QAbstractButton::clicked, this, [this] {
        if (actions_.hide) actions_.hide();
    });
    connect(add_, &QAbstractButton::clicked, this, [this] {
        if (actions_.add) actions_.add();
    });
    // Sets `model_` before anything can refresh. `stale_` starts true, so the first show or
    // `face()` call builds the face.
    applyModel();

    // What the face is drawn from; quotes and the clock's seconds are not.
    connect(&store, &AppStore::preferencesChanged, this, [this] {
        applyModel();
        invalidate();
    });
    connect(&store, &AppStore::calendarNotesChanged, this, &DesktopCalendarView::invalidate);
    connect(&store, &AppStore::catalogChanged, this, &DesktopCalendarView::invalidate);
    // Clock ticks go through `followClock` rather than `invalidate`, so they only redraw when the
    // day changes.
    connect(&store, &AppStore::nowChanged, this, &DesktopCalendarView::followClock);
    connect(scheme_, &kit::SchemeWatcher::changed, this, [this] {
        applyModel();
        invalidate();
    });
}

DesktopCalendarView::~DesktopCalendarView() = default;

QSize DesktopCalendarView::sizeHint() const { return QSize(int(Model::width), int(Model::height)); }

QAbstractButton* DesktopCalendarView::hideButton() const { return hide_; }
QAbstractButton* DesktopCalendarView::addButton() const { return add_; }

void DesktopCalendarView::applyModel() {
    // Rebuilt on every preference or scheme change. Right-to-left mirrors the header frames, so
    // the buttons and handle are placed again below.
    model_ = Model::make(store_.preferences(), scheme_->dark());
    setLayoutDirection(model_.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setAccessibleName(model_.title.text);
    // Each widget takes the same frame as the symbol drawn for it in the image, so its click area
    // matches what is seen.
    for (auto [button, part] : {std::pair{hide_, &model_.hide}, std::pair{add_, &model_.add}}) {
        button->setGeometry(part->frame.toAlignedRect());
        button->setToolTip(part->help);
        button->setAccessibleName(part->help);
    }
    handle_->setGeometry(model_.title.frame.toAlignedRect());
    handle_->setEnabledForDrag(model_.dragEnabled);
}

// `stale_` is set even while hidden, so `showEvent` or `face()` brings the content up to date
// later.
void DesktopCalendarView::invalidate() {
    stale_ = true;
    // Several changes in one turn of the event loop are shown once; a hidden view waits until
    // it is shown.
    if (queued_ || !isVisible()) return;
    queued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        queued_ = false;
        // Checked again because `face()` or `showEvent` may already have refreshed before the
        // queued call runs.
        if (stale_ && isVisible()) refresh();
    }, Qt::QueuedConnection);
}

void DesktopCalendarView::followClock() {
    // Only a new Tehran day (or a clock set back) changes the face.
    const Instant now = store_.now();
    // Nothing to do while already stale, because the coming refresh resets the bounds. With a day
    // from 00:00 to the next 00:00, a tick at 23:59 is ignored; one at the next 00:00 reaches
    // `dayEnd_` and invalidates.
    if (!stale_ && (now < dayStart_ || now >= dayEnd_)) invalidate();
}

// Refreshes synchronously when stale, so callers never see an outdated face.
const NativeCalendarModel& DesktopCalendarView::face() {
    if (stale_) refresh();
    return face_;
}

void DesktopCalendarView::showEvent(QShowEvent* event) {
    if (stale_) refresh();
    QWidget::showEvent(event);
}

void DesktopCalendarView::refresh() {
    // Cleared first, so an `invalidate` raised during the rebuild marks it stale again.
    stale_ = false;
    const Instant now = store_.now();
    const auto calendar = IranianCalendar::gregorian();
    dayStart_ = calendar.startOfDay(now);
    // The end is taken as the start of the following calendar day rather than start plus a fixed
    // 86400 s.
    dayEnd_ = calendar.startOfDay(calendar.addingDays(dayStart_, 1));
    const WidgetSnapshot snapshot = store_.widgetSnapshot();
    face_ = NativeCalendarView{snapshot, now, true}.model(model_.face.size(), scheme_->dark());
    placeLinks();
    // Keeps the current image's pixel ratio; before the first draw it uses the widget's.
    // `paintEvent` redraws if the screen's ratio differs.
    draw(image_.isNull() ? devicePixelRatioF() : image_.devicePixelRatio());
    update();
}

// Link buttons are reused by position. New ones are created only when the face has more links than
// ever before, and the surplus is hidden. `links_[i]` and `targets_[i]` stay paired.
void DesktopCalendarView::placeLinks() {
    targets_.clear();
    std::size_t used = 0;
    const QPointF origin = model_.face.topLeft();
    auto place = [&](const QRectF& frame, const std::string& link, const QString& name) {
        // Items without a link get no button, so button positions do not follow row or day
        // positions.
        if (link.empty()) return;
        if (used == links_.size()) {
            auto* button = new FaceButton(this);
            const std::size_t index = used;
            // The closure captures the index, not the link, so a click reads whatever `targets_`
            // holds at that position after the latest placement.
            connect(button, &QAbstractButton::clicked, this, [this, index] {
                // The face makes only application links; one the application refuses (a note
                // deleted meanwhile) is dropped rather than handed to the desktop, which would
                // send it back here.
                if (index < targets_.size() && actions_.openLink) actions_.openLink(targets_[index]);
            });
            links_.push_back(button);
        }
        FaceButton* button = links_[used++];
        // Face frames are relative to the face's own origin, so they are shifted by its top-left
        // to land in view coordinates.
        button->setGeometry(frame.translated(origin).toAlignedRect());
        button->setAccessibleName(name);
        button->show();
        targets_.push_back(link);
    };
    for (const auto& row : face_.rows) place(row.frame, row.link, row.accessibilityLabel);
    if (face_.more) place(face_.more->frame, face_.moreLink, face_.more->text);
    for (const auto& day : face_.days) place(day.frame, day.link, day.accessibilityLabel());
    for (std::size_t i = used; i < links_.size(); ++i) links_[i]->hide();
    // The header's buttons and handle stay above the face's.
    hide_->raise();
    add_->raise();
    handle_->raise();
}

// Only the first `targets_.size()` buttons are in use; hidden ones beyond are never matched.
QAbstractButton* DesktopCalendarView::linkButtonAt(const QPoint& point) const {
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (links_[i]->geometry().contains(point)) return links_[i];
    return nullptr;
}

void DesktopCalendarView::draw(qreal scale) {
    ++renders_;
    const Appearance& look = scheme_->appearance();
    const QRectF rect = panelRect();
    // Sized in device pixels and rounded up. At scale 1.25 that is ceil(812.5) × ceil(487.5) = 813
    // × 488.
    image_ = QImage(int(std::ceil(rect.width() * scale)), int(std::ceil(rect.height() * scale)),
                    QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(scale);
    image_.fill(Qt::transparent);
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Paint order is background, header buttons, title, then the face translated to its origin, so
    // later layers cover earlier ones.
    NativeWidgetBackground(store_.preferences(), look).paint(painter, rect);
    paintButton(painter, model_.hide);
    paintButton(painter, model_.add);
    model_.title.paint(painter);
    painter.save();
    painter.translate(model_.face.topLeft());
    NativeCalendarView::paint(painter, face_);
    painter.restore();

    // The corners outside the rounded edge are cleared (smooth, unlike a clip path), then the
    // border is drawn along the inside of the edge.
    QPainterPath edge;
    edge.addRoundedRect(rect, Model::cornerRadius, Model::cornerRadius);
    QPainterPath corners;
    corners.addRect(rect);
    // Clear mode makes the corner area fully transparent, leaving an antialiased rounded edge.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(corners.subtracted(edge), Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Half the 0.7 width, 0.35, keeps the whole stroke inside the edge. The radius shrinks by the
    // same amount, to 21.65, so the curves stay parallel.
    const double inset = Model::borderWidth / 2;
    painter.setPen(QPen(model_.border, Model::borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), Model::cornerRadius - inset,
                            Model::cornerRadius - inset);
}

void DesktopCalendarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The pixels of what is painted on (the window, or an image the content is rendered to);
    // only the image is drawn again for them, the face stays as it is.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    // Uses the ratio of the device actually painted on, which can differ from the widget's when it
    // is rendered into another image.
    const qreal scale = target ? target->devicePixelRatioF() : devicePixelRatioF();
    if (image_.isNull() || image_.devicePixelRatio() != scale) draw(scale);
    painter.drawImage(QPointF(0, 0), image_);
}

std::unique_ptr<QWidget> makeDesktopCalendarView(AppStore& store, WindowCoordinator& coordinator) {
    DesktopCalendarView::Actions actions;
    // The actions capture the coordinator by reference, so it must outlive the view.
    actions.hide = [&coordinator] { coordinator.hideCalendarWidget(); };
    // No date is given, so the calendar opens without a chosen day.
    actions.add = [&coordinator] { coordinator.calendar(std::nullopt); };
    actions.openLink = [&coordinator](const std::string& link) { return coordinator.openWidgetURL(link); };
    return std::make_unique<DesktopCalendarView>(store, std::move(actions));
}

}  // namespace qv
