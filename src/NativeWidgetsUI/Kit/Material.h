#pragma once

#include <QColor>

class QPainter;
class QPainterPath;

namespace qv {

// The translucent backdrops of windows and panels. There is no blur behind our windows: a
// material is a tint through which the desktop shows, and an opaque fill when nothing can
// show through (no compositing manager).
enum class MacMaterial { popover, hudWindow, sidebar, ultraThin };

QColor materialFill(MacMaterial material, bool dark, bool compositing);
void paintMaterial(QPainter& painter, const QPainterPath& shape, MacMaterial material, bool dark, bool compositing);

}  // namespace qv
