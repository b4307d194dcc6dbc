#pragma once

// The two entry views: the face of a widget kind in a family, with the padding and the
// background, and the link a tap at a point opens ("quillaven://show" on the rates widget
// outside its cards, the day's calendar link on the calendar widget outside its own links).

#include <string>

#include <QImage>
#include <QPointF>
#include <QRectF>

#include "QuillavenWidgets/WidgetKinds.h"
#include "QuillavenWidgets/WidgetProvider.h"

class QPainter;

namespace qv {
struct Appearance;
}

namespace qv::widgets {

inline constexpr const char* showLink = "quillaven://show";

void paintEntry(QPainter& painter, const QRectF& rect, WidgetKind kind, WidgetFamily family, const WidgetEntry& entry,
                const Appearance& appearance);
// `point` in points from the widget's top-left corner.
std::string entryLink(WidgetKind kind, WidgetFamily family, const WidgetEntry& entry, const QPointF& point,
                      const Appearance& appearance);
// The widget at `scale` pixels per point.
QImage entryImage(WidgetKind kind, WidgetFamily family, const WidgetEntry& entry, const Appearance& appearance,
                  double scale = 2);

}  // namespace qv::widgets
