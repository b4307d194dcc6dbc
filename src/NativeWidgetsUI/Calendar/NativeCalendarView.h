#pragma once

#include <QRectF>
#include <QSizeF>

#include "NativeWidgetsUI/Calendar/NativeCalendarModel.h"
#include "WidgetCore/Instant.h"

class QPainter;

namespace qv {

struct WidgetSnapshot;

// The face of the calendar widget and of the desktop calendar, drawn from a snapshot alone: the
// caller gives the day it stands for, the layout and the appearance, and adds the padding and
// the background (NativeWidgetBackground).
struct NativeCalendarView {
    const WidgetSnapshot& snapshot;
    Instant date;
    bool large = false;

    NativeCalendarModel model(const QSizeF& size, bool dark) const;
    void paint(QPainter& painter, const QRectF& rect, bool dark) const;
    // Draws a model with its top-left corner at the painter's origin.
    static void paint(QPainter& painter, const NativeCalendarModel& model);
};

}  // namespace qv
