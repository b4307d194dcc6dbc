#pragma once

#include <QPointF>

class QPainter;

namespace qv {

struct AssetBadge;
struct RateCardModel;

// What of a card to draw: the shapes lie under the texts and never need them, so the two can
// be drawn apart (the shapes band by band, the texts once). The shapes are the surface, the
// badge and the trend row (sparkline and chip), which touch one another nowhere, so each can
// be drawn apart too.
enum class CardLayers { all, shapes, texts, surface, badge, trend };

// Draws a card model with its top-left corner at `origin`, scaled about its centre by the
// model's pulse. Draws only what the model says; it decides nothing.
void paintRateCard(QPainter& painter, const RateCardModel& model, QPointF origin = {},
                   CardLayers layers = CardLayers::all);

// The card's badge with its motion, in the card's coordinates at `model.badgeFrame`.
AssetBadge cardBadge(const RateCardModel& model);

}  // namespace qv
