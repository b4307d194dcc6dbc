#pragma once

#include <QPointF>

class QPainter;

namespace qv {

struct RateCardModel;

// Draws a card model with its top-left corner at `origin`, scaled about its centre by the
// model's pulse. Draws only what the model says; it decides nothing.
void paintRateCard(QPainter& painter, const RateCardModel& model, QPointF origin = {});

}  // namespace qv
