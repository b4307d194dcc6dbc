/*
 * Shows the large calendar face painted from the store's current snapshot and turns a left click
 * into a link. Notes and settings changes repaint at once, while the nowChanged handler repaints
 * only when the calendar day key changes, so updates within one day cost nothing. A click rebuilds
 * the same view model the painting uses, in the area inside the entry padding, and asks it for the
 * link at the pointer.
 */
#include "Taldorix/Launch/CalendarFace.h"

#include <QMouseEvent>
#include <QPainter>

#include "NativeWidgetsUI/Calendar/NativeCalendarView.h"
#include "NativeWidgetsUI/WidgetEntry.h"
#include "NativeWidgetsUI/WidgetFamily.h"
#include "Platform/Appearance.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/IranianCalendar.h"
#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {

CalendarFace::CalendarFace(AppStore& store, OpenLink open, QWidget* parent)
    : QWidget(parent), store_(store), open_(std::move(open)), day_(IranianCalendar::key(store.now())) {
    // The face always has the large widget family's size.
    setFixedSize(sizeHint());
    // Tells Qt not to clear the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The top strip drags the panel.
    auto* handle = new PanelDragHandle(this);
    // The drag strip spans the full width and is as tall as the entry padding.
    handle->setGeometry(0, 0, width(), int(kEntryPadding));
    connect(&store, &AppStore::calendarNotesChanged, this, qOverload<>(&QWidget::update));
    connect(&store, &AppStore::preferencesChanged, this, qOverload<>(&QWidget::update));
    connect(&store, &AppStore::nowChanged, this, [this] {
        // Compared by day key rather than by time, so only a change of day reaches update().
        std::string day = IranianCalendar::key(store_.now());
        if (day == day_) return;
        day_ = std::move(day);
        update();
    });
}

QSize CalendarFace::sizeHint() const { return familySize(WidgetFamily::large).toSize(); }

void CalendarFace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    WidgetEntry::paintCalendar(painter, rect(), store_.widgetSnapshot(), store_.now(), true, Appearance::current());
}

void CalendarFace::mouseReleaseEvent(QMouseEvent* event) {
    // Without an open callback, clicks are ignored.
    if (event->button() != Qt::LeftButton || !open_) return;
    const WidgetSnapshot snapshot = store_.widgetSnapshot();
    const NativeCalendarView view{snapshot, store_.now(), true};
    // The model is laid out in the inner area, so both the size and the point lose the padding:
    // with padding p, a click at (p, p) becomes (0, 0).
    const QSizeF inner = QSizeF(size()) - QSizeF(2 * kEntryPadding, 2 * kEntryPadding);
    const QPointF point = event->position() - QPointF(kEntryPadding, kEntryPadding);
    // The dark flag comes from the current appearance, as in paintEvent.
    const auto link = view.model(inner, Appearance::current().dark).link(point);
    // A click that hits no link opens the calendar link for the current time.
    open_(link ? *link : NativeWidgetLinks::calendar(store_.now()));
}

}  // namespace qv
