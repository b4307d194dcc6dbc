#pragma once

// Draws the widget's models; decides nothing. Each piece draws in the coordinates of the model
// it is given (the widget's for the face, the header and tools; the footer's own for the
// footer), so the live widget can repaint one piece at a time.

#include <QPointF>

class QPainter;

namespace qv {

struct WidgetFooterModel;
struct WidgetModel;

// Everything: background, toolbar, header, cards and footer.
void paintWidgetFace(QPainter& painter, const WidgetModel& model);
// Background, material and border.
void paintWidgetBackground(QPainter& painter, const WidgetModel& model);
void paintWidgetHeader(QPainter& painter, const WidgetModel& model);
// One tool of the model (the settings tool when `index` is 5) at its frame.
void paintWidgetTool(QPainter& painter, const WidgetModel& model, int index);
void paintWidgetFooter(QPainter& painter, const WidgetFooterModel& footer, QPointF origin = {});

}  // namespace qv
