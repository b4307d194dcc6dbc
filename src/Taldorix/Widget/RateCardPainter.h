#pragma once

#include <QPointF>

class QPainter;

namespace qv {

struct AssetBadge;
struct RateCardModel;

// What of a card to draw: the shapes lie under the texts and never need them, so the two can
// be drawn apart (the shapes band by band, the texts once). The badge touches nothing else of
// the card, so it can be drawn apart too: `surface` is the shapes without it.
enum class CardLayers { all, shapes, texts, surface, badge };

// Draws a card model with its top-left corner at `origin`, scaled about its centre by the
// model's pulse. Draws only what the model says; it decides nothing.
void paintRateCard(QPainter& painter, const RateCardModel& model, QPointF origin = {},
                   CardLayers layers = CardLayers::all);

// The card's badge with its motion, in the card's coordinates at `model.badgeFrame`.
AssetBadge cardBadge(const RateCardModel& model);

}  // namespace qv
