#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace qv {

struct Appearance;
struct Preferences;

// The background of a widget face: the theme's two background colours as a top-to-bottom
// gradient over an opaque fill, or, for a glass widget, a faint tint of them over the thin
// material. Reduce transparency (or no compositing manager) makes a glass face opaque.
struct NativeWidgetBackground {
    bool glass = false;
    QColor fill;    // behind the gradient: the background colour, or the material's tint
    QColor top;     // gradient colours, with their opacity
    QColor bottom;

    NativeWidgetBackground(const Preferences& preferences, const Appearance& appearance);

    void paint(QPainter& painter, const QRectF& rect) const;
};

}  // namespace qv
