/*
 * Paints a finished card model with QPainter and decides nothing. paintRateCard moves the painter
 * to the origin, scales about the centre when the model's scale is not 1, then draws the chosen
 * layers in a fixed order: surface, badge, trend row, texts. The surface (shadow rings, base fill,
 * tinted gradient, inner border) goes through SurfaceCache under a hash of the model's colours,
 * radius and direction, so an unchanged look is copied rather than rasterised again. Text
 * alignment and the badge's direction follow the model's rtl flag; every frame is used as given.
 */
#include "Taldorix/Widget/RateCardPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/AssetBadge.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/FittedPriceLine.h"
#include "NativeWidgetsUI/Kit/NativeFont.h"
#include "NativeWidgetsUI/Kit/Sparkline.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Taldorix/Widget/RateCardModel.h"
#include "Taldorix/Widget/Shapes.h"
#include "Taldorix/Widget/SurfaceCache.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

using shapes::rounded;

// Draws into whatever `bounds` it is handed, which is either the card's own rectangle or a shifted
// one inside SurfaceCache's image. Order matters: the shadow rings go first so the opaque card
// fill covers their inner part, the gradient then lies over the fill, and the border is drawn
// last.
void drawSurface(QPainter& painter, const RateCardModel& m, const QRectF& bounds) {
    // The rings start with the widest, and their radius grows with their width so the corners stay
    // concentric. Because they overlap near the card, the shadow grows darker toward its edge.
    const QPainterPath shape = rounded(bounds, m.radius);
    if (m.shadowColor.alpha() > 0) {
        // A soft shadow 3 points down: a few widening rings of falling strength.
        for (int ring = 3; ring >= 1; --ring)
            painter.fillPath(rounded(bounds.translated(0, 3).adjusted(-ring, -ring, ring, ring), m.radius + ring),
                             Colors::withOpacity(m.shadowColor, m.shadowColor.alphaF() / 3));
    }
    painter.fillPath(shape, m.cardColor);
    // gradientStart and gradientEnd are offsets in card coordinates. Adding bounds.topLeft() keeps
    // the gradient on the card when SurfaceCache shifts bounds by its bleed and sub-pixel
    // fraction.
    QLinearGradient gradient(bounds.topLeft() + m.gradientStart, bounds.topLeft() + m.gradientEnd);
    gradient.setColorAt(0, Colors::withOpacity(m.cardColor, 0.9));
    gradient.setColorAt(0.5, Colors::withOpacity(m.cardColor, 0.65));
    gradient.setColorAt(1, Colors::withOpacity(m.tint, 0.08));
    painter.fillPath(shape, gradient);
    // The border lies inside the edge.
    painter.fillPath(shapes::innerBorder(bounds, m.radius, 0.7), m.borderColor);
}

// The look key must change whenever the drawn surface would. It hashes four colours and then packs
// radius and direction into one value. For example, radius 16 with rtl gives 1600 × 2 + 1 = 3201,
// and the same radius without rtl gives 3200. The 4 points of bleed leave room for the shadow.
void paintSurface(QPainter& painter, const RateCardModel& m, const QRectF& bounds) {
    std::uint64_t look = 0xCBF29CE484222325ull;
    for (const QColor& c : {m.cardColor, m.tint, m.borderColor, m.shadowColor})
        look = SurfaceCache::mix(look, c.rgba64());
    look = SurfaceCache::mix(look, std::uint64_t(m.radius * 100) * 2 + (m.rtl ? 1 : 0));
    SurfaceCache::paint(painter, bounds, 4, look, [&](QPainter& p, const QRectF& r) { drawSurface(p, m, r); });
    // The stale marker is optional and its frame is not part of the look, so it is painted over
    // the copied surface on every paint.
    if (m.staleMarker) painter.fillPath(rounded(*m.staleMarker, 1), m.staleMarkerColor);
}

// The title, the price and the chip's text.
void paintTexts(QPainter& painter, const RateCardModel& m) {
    Text::Style title;
    title.font = m.titleFont.font();
    title.color = m.foreground;
    title.rtl = m.rtl;
    title.alignment = (m.rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    title.minimumScale = 0.85;
    Text::draw(painter, m.titleFrame, m.title, title);

    // The model has found the price too wide even at the smallest size. It is therefore drawn as
    // one plain string, price, space and unit, in FittedPriceLine's current font slot.
    if (m.priceElided) {
        Text::Style price;
        price.font = NativeFont::font(FittedPriceLine::currentSlot(), 1, true);
        price.color = m.priceColor;
        price.alignment = (m.rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        Text::draw(painter, m.priceFrame, m.price + QStringLiteral(" ") + m.unit, price);
    } else {
        // Otherwise FittedPriceLine lays out price and unit itself from the compact flag and
        // language, and is given the secondary colour next to the price colour.
        FittedPriceLine{m.price, m.unit, m.compact, m.language, m.priceColor, m.secondary}.paint(painter, m.priceFrame);
    }

    // The chip text exists only in the standard layout, matching the compact check in
    // paintRateCard's trend branch. It is inset 4 points on each side inside its pill.
    if (!m.compact) {
        Text::Style chip;
        chip.font = m.chipFont.font();
        chip.color = m.trendColor;
        chip.rtl = m.rtl;
        chip.alignment = Qt::AlignCenter;
        chip.minimumScale = 0.6;
        Text::draw(painter, m.chipFrame.adjusted(4, 0, -4, 0), m.chip, chip);
    }
}

}  // namespace

// Copying a static default palette saves building a Palette on every paint. Only the accent of the
// copy is replaced.
AssetBadge cardBadge(const RateCardModel& m) {
    // The badge reads only the accent of a palette.
    static const Palette base(Preferences(), false, QColor());
    Palette tile = base;
    tile.accent = m.accent;
    AssetBadge badge(m.id, tile, m.motion);
    badge.rightToLeft = m.rtl;
    return badge;
}

void paintRateCard(QPainter& painter, const RateCardModel& m, QPointF origin, CardLayers layers) {
    // Worked out per value: all sets all five flags; shapes sets surface, badge and trend; each of
    // surface, badge, trend and texts sets only its own flag.
    const bool shapes = layers == CardLayers::all || layers == CardLayers::shapes;
    const bool surface = shapes || layers == CardLayers::surface;
    const bool badge = shapes || layers == CardLayers::badge;
    const bool trend = shapes || layers == CardLayers::trend;
    const bool texts = layers == CardLayers::all || layers == CardLayers::texts;
    painter.save();
    painter.translate(origin);
    const QRectF bounds(QPointF(0, 0), m.size);
    // Translate, scale, translate back grows the card about its centre. Under this scale the
    // transform is no longer a pure translation, so SurfaceCache draws the surface directly
    // instead of copying its image.
    if (m.scale != 1) {
        const QPointF c = bounds.center();
        painter.translate(c);
        painter.scale(m.scale, m.scale);
        painter.translate(-c);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (surface) paintSurface(painter, m, bounds);
    if (badge) cardBadge(m).paint(painter, m.badgeFrame);
    if (trend) {
        if (!m.compact) {
            // An empty trail skips only the sparkline. The chip's pill is still filled, with a
            // radius of half its height, which rounds its ends fully.
            if (!m.trail.empty()) Sparkline::paint(painter, m.sparkFrame, m.trail, m.trendColor);
            painter.fillPath(rounded(m.chipFrame, m.chipFrame.height() / 2), Colors::withOpacity(m.trendColor, 0.08));
        }
    }
    if (texts) paintTexts(painter, m);
    painter.restore();
}

}  // namespace qv
