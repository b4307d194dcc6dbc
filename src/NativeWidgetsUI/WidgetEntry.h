#pragma once

#include <QImage>
#include <QRectF>

#include "NativeWidgetsUI/WidgetFamily.h"
#include "WidgetCore/Instant.h"

class QPainter;

namespace qv {

struct Appearance;
struct WidgetSnapshot;

// A widget as the widget program shows it: the face background, 14 points of padding and the
// face. Also rendered to images (for people to look at, and for the program's PNG switch).
namespace WidgetEntry {

void paintRates(QPainter& painter, const QRectF& rect, const WidgetSnapshot& snapshot, Instant date,
                WidgetFamily family, bool placeholder, bool preview, const Appearance& appearance);
// The calendar widget comes in the medium and large families; a small rect draws the medium layout.
void paintCalendar(QPainter& painter, const QRectF& rect, const WidgetSnapshot& snapshot, Instant date, bool large,
                   const Appearance& appearance);

// An image of `size` points at `scale` pixels per point, transparent where nothing is drawn.
QImage ratesImage(const WidgetSnapshot& snapshot, Instant date, WidgetFamily family, bool placeholder, bool preview,
                  const Appearance& appearance, double scale = 2);
QImage calendarImage(const WidgetSnapshot& snapshot, Instant date, WidgetFamily family,
                     const Appearance& appearance, double scale = 2);

}  // namespace WidgetEntry
}  // namespace qv
