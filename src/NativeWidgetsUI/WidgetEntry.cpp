/*
 * Composes a complete widget: the background over the whole rect, then the rates or calendar face
 * inset by kEntryPadding on every side. The image functions create a transparent image of the
 * family's point size at the given scale, paint into it through the same path and end the painter
 * before returning the image.
 */
#include "NativeWidgetsUI/WidgetEntry.h"

#include <cmath>

#include <QPainter>

#include "NativeWidgetsUI/Calendar/NativeCalendarView.h"
#include "NativeWidgetsUI/Kit/NativeWidgetBackground.h"
#include "NativeWidgetsUI/Rates/NativeRatesView.h"
#include "Platform/Appearance.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv::WidgetEntry {
namespace {

// For example, the medium family, 338x158 points at scale 2, gives a 676x316-pixel image; ceil
// keeps a fractional scale from cutting off the last pixel.
QImage blank(const QSizeF& size, double scale) {
    QImage image(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // 72 dpi: one point of the faces is one pixel before scaling.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::transparent);
    return image;
}

// For example, a 158x158 small rect leaves a 130x130 face starting at (14, 14).
QRectF content(const QRectF& rect) {
    return rect.adjusted(kEntryPadding, kEntryPadding, -kEntryPadding, -kEntryPadding);
}

}  // namespace

void paintRates(QPainter& painter, const QRectF& rect, const WidgetSnapshot& snapshot, Instant date,
                WidgetFamily family, bool placeholder, bool preview, const Appearance& appearance) {
    NativeWidgetBackground(snapshot.preferences, appearance).paint(painter, rect);
    // The small and large flags come from the family; a medium family leaves both false.
    const NativeRatesView view{snapshot, date, family == WidgetFamily::small, family == WidgetFamily::large,
                               placeholder, preview};
    view.paint(painter, content(rect), appearance.dark);
}

void paintCalendar(QPainter& painter, const QRectF& rect, const WidgetSnapshot& snapshot, Instant date, bool large,
                   const Appearance& appearance) {
    NativeWidgetBackground(snapshot.preferences, appearance).paint(painter, rect);
    const NativeCalendarView view{snapshot, date, large};
    view.paint(painter, content(rect), appearance.dark);
}

QImage ratesImage(const WidgetSnapshot& snapshot, Instant date, WidgetFamily family, bool placeholder, bool preview,
                  const Appearance& appearance, double scale) {
    const QSizeF size = familySize(family);
    QImage image = blank(size, scale);
    QPainter painter(&image);
    paintRates(painter, QRectF(QPointF(0, 0), size), snapshot, date, family, placeholder, preview, appearance);
    // The painter is ended before the image is returned, so all drawing is finished and the image
    // is no longer in use by a painter.
    painter.end();
    return image;
}

QImage calendarImage(const WidgetSnapshot& snapshot, Instant date, WidgetFamily family, const Appearance& appearance,
                     double scale) {
    const QSizeF size = familySize(family);
    QImage image = blank(size, scale);
    QPainter painter(&image);
    // Only the large family selects the large calendar; small and medium both get the medium
    // layout.
    paintCalendar(painter, QRectF(QPointF(0, 0), size), snapshot, date, family == WidgetFamily::large, appearance);
    painter.end();
    return image;
}

}  // namespace qv::WidgetEntry
