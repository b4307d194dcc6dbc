#pragma once

// One line of text painted in a given base direction. A painter otherwise lays a line out in
// its own direction, which inside a window is left to right whatever the widget says: Persian
// keeps its words but "…", "٪" and other neutral marks move to the wrong end. Every painted
// line of the windows, the widget and the popups goes through here.

#include <Qt>

class QFont;
class QPainter;
class QRectF;
class QString;
class QWidget;

namespace qv::kit {

// Draws `text` on one line in `rect`. `alignment` is visual (left is left in both directions);
// `direction` is the base direction of the line, usually the language's.
void drawLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
              Qt::LayoutDirection direction);
// The same in the widget's own layout direction.
void drawLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
              const QWidget& widget);

}  // namespace qv::kit
