/*
 * Dispatches painting, imaging and hit-testing of a widget entry to the rates or calendar view by
 * kind; any kind other than rates is handled as the calendar.
 */
#include "QuillavenWidgets/EntryView.h"

#include <QPainter>

#include "NativeWidgetsUI/Calendar/NativeCalendarView.h"
#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "NativeWidgetsUI/Rates/NativeRatesView.h"
#include "NativeWidgetsUI/WidgetEntry.h"
#include "Platform/Appearance.h"

namespace qv::widgets {
namespace {

// A W by H family with padding p yields (W - 2p) by (H - 2p), the area the views lay out in.
QSizeF contentSize(WidgetFamily family) {
    const QSizeF size = familySize(family);
    return {size.width() - 2 * kEntryPadding, size.height() - 2 * kEntryPadding};
}

}  // namespace

void paintEntry(QPainter& painter, const QRectF& rect, WidgetKind kind, WidgetFamily family, const WidgetEntry& entry,
                const Appearance& appearance) {
    if (kind == WidgetKind::rates)
        qv::WidgetEntry::paintRates(painter, rect, entry.snapshot, entry.date, family, entry.placeholder, entry.preview,
                                appearance);
    else
        qv::WidgetEntry::paintCalendar(painter, rect, entry.snapshot, entry.date, family == WidgetFamily::large,
                                   appearance);
}

std::string entryLink(WidgetKind kind, WidgetFamily family, const WidgetEntry& entry, const QPointF& point,
                      const Appearance& appearance) {
    // Moves the tap into content coordinates, the same frame the view's model is built for with
    // contentSize(family).
    const QPointF inner = point - QPointF(kEntryPadding, kEntryPadding);
    if (kind == WidgetKind::rates) {
        // The rates view gets separate small and large flags, so medium passes both as false; the
        // calendar view only needs to know about large.
        const NativeRatesView view{entry.snapshot, entry.date, family == WidgetFamily::small,
                                   family == WidgetFamily::large, entry.placeholder, entry.preview};
        if (auto link = view.model(contentSize(family), appearance.dark).link(inner)) return *link;
        // A tap on the rates widget that hits no link in the model opens the app's show link.
        return showLink;
    }
    const NativeCalendarView view{entry.snapshot, entry.date, family == WidgetFamily::large};
    if (auto link = view.model(contentSize(family), appearance.dark).link(inner)) return *link;
    // Outside the calendar's own links, the tap opens the calendar link for the entry's date.
    return NativeWidgetLinks::calendar(entry.date);
}

QImage entryImage(WidgetKind kind, WidgetFamily family, const WidgetEntry& entry, const Appearance& appearance,
                  double scale) {
    if (kind == WidgetKind::rates)
        return qv::WidgetEntry::ratesImage(entry.snapshot, entry.date, family, entry.placeholder, entry.preview, appearance,
                                       scale);
    return qv::WidgetEntry::calendarImage(entry.snapshot, entry.date, family, appearance, scale);
}

}  // namespace qv::widgets
