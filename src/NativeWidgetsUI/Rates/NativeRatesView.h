#pragma once

#include <QRectF>
#include <QSizeF>

#include "NativeWidgetsUI/Rates/NativeRatesModel.h"
#include "WidgetCore/Instant.h"

class QPainter;

namespace qv {

struct WidgetSnapshot;

// The face of the rates widget, drawn from a snapshot alone (no store, no clock): the caller
// gives the moment it stands for, the family flags and the appearance, and adds the padding and
// the background (NativeWidgetBackground).
struct NativeRatesView {
    const WidgetSnapshot& snapshot;
    Instant date;
    bool small = false;
    bool large = false;
    bool placeholder = false;
    bool preview = false;

    NativeRatesModel model(const QSizeF& size, bool dark) const;
    void paint(QPainter& painter, const QRectF& rect, bool dark) const;
    // Draws a model with its top-left corner at the painter's origin.
    static void paint(QPainter& painter, const NativeRatesModel& model);
};

}  // namespace qv
