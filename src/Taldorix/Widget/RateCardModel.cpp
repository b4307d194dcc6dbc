/*
 * Builds one card's display model. RateCardInput::from gathers an asset's catalog entry, rate,
 * trail, movement, strength and motion samples from the store. RateCardModel::make turns that
 * input and a size into texts, colours, fonts and frames. Whether the quote is live is settled
 * first, and it gates the direction, motion, chip, colours and menu. Frames are laid out left to
 * right and mirrored for right-to-left languages, except the standard card's price and trend rows.
 * The price is cut last, once its frame width is known.
 */
#include "Taldorix/Widget/RateCardModel.h"

#include <algorithm>
#include <cmath>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/FittedPriceLine.h"
#include "NativeWidgetsUI/Kit/NativeFont.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Texts/WidgetTexts.h"
#include "WidgetCore/CardPulses.h"
#include "WidgetCore/PriceText.h"

namespace qv {
namespace {

// The standard card's rows (name 32, price 44, trend 30, 9 apart, padded 13) need 150 points;
// the card is shorter, so the rows keep their proportions squeezed to its height.
constexpr double standardNeeds = 150;
// Strength is rounded to 24ths before any colour blend uses it.
constexpr double fadeSteps = 24;

QString q(const std::string& text) { return QString::fromStdString(text); }

// The line cut with "…" until it fits at the smallest price size.
QString elided(const QString& price, double available, FontFaces::Slot slot) {
    QString cut = price;
    // Drops one character at a time until the text plus "…" fits at size 1, keeping at least one
    // character, so a very narrow room still shows "x…".
    while (cut.size() > 1 && FittedPriceLine::textWidth(cut + QStringLiteral("…"), 1, true, slot) > available)
        cut.chop(1);
    return cut + QStringLiteral("…");
}

}  // namespace

QColor assetTint(const std::string& id, const QColor& accent) {
    // Ids beginning with gold or coin, and with silver, get fixed tints; every other id takes the
    // palette's accent.
    if (id.starts_with("gold") || id.starts_with("coin")) return Colors::fromHex("#D9B776");
    if (id.starts_with("silver")) return Colors::fromHex("#9DAFBA");
    return accent;
}

RateCardInput RateCardInput::from(const AppStore& store, const std::string& id, const Preferences& preferences,
                                  const Palette& palette, bool interactive, bool hovering, bool reduceMotion) {
    RateCardInput in(id, preferences, palette);
    in.interactive = interactive;
    in.hovering = hovering;
    in.reduceMotion = reduceMotion;
    in.storeSource = store.preferences().source;
    in.storeLanguage = store.preferences().language;
    in.now = store.now();
    // The first catalog entry with a matching id is used; with none, asset stays empty and make
    // falls back to the raw id as the title.
    for (const Asset& asset : store.catalog())
        if (asset.id == id) {
            in.asset = asset;
            break;
        }
    const MarketState& market = store.market();
    if (auto rate = market.rates.find(id); rate != market.rates.end()) in.rate = rate->second;
    if (auto trail = market.trails.find(id); trail != market.trails.end()) in.trail = trail->second;
    const auto movements = store.movements();
    if (auto move = movements.find(id); move != movements.end()) in.movement = move->second;
    in.strength = store.movementStrength(id);
    in.badge = store.badgePulses().sample(id, in.now);
    in.pulse = store.cardPulses().scale(id, in.now);
    return in;
}

RateCardModel RateCardModel::make(const RateCardInput& in, const QSizeF& size) {
    const Preferences& p = in.preferences;
    const Palette& palette = in.palette;
    const Language language = p.language;
    const Asset* asset = in.asset ? &*in.asset : nullptr;

    RateCardModel m;
    m.id = in.id;
    m.size = size;
    m.compact = p.compact;
    m.rtl = language.rightToLeft();
    m.interactive = in.interactive;
    m.hovering = in.hovering && in.interactive;
    m.language = p.language;

    // The store holds quotes of the saved source only.
    const std::optional<Rate> rate = in.storeSource == p.source ? in.rate : std::nullopt;
    m.hasRate = rate.has_value();
    m.stale = !rate || rate->stale(in.now, p.source);
    const bool live = rate && !m.stale;
    // Only a live quote gets a direction, and only the values 1 and −1 count; anything else is 0.
    m.direction = live && (in.movement == 1 || in.movement == -1) ? in.movement : 0;
    // A fade moves the colours a level or two a tick; in steps of 1/24 of the way it still reads
    // as smooth, and the card repaints only when the step changes.
    const double strength = live ? std::round(in.strength * fadeSteps) / fadeSteps : 0;
    const std::optional<double> value = rate ? rate->cardPrice() : std::nullopt;
    m.title = asset ? q(asset->title(p.language)) : q(in.id);
    m.price = q(PriceText::quote(value, asset, p.source, p.language));
    m.unit = q(PriceText::cardUnit(asset, p.language));
    const bool moving = live && in.interactive && !in.reduceMotion;
    // A card that is not live, not interactive, or under reduced motion gets the still badge and
    // scale 1, which RateCardImage treats as resting.
    m.motion = moving ? in.badge : BadgeMotion::still;
    m.scale = moving ? in.pulse : 1;

    // The chip shows "—" with no rate, the delayed text for a stale quote that has a price, "—"
    // for one without, and the change percent when live.
    if (!rate) m.chip = QStringLiteral("—");
    else if (m.stale) m.chip = rate->price ? Texts::qtext(language, Texts::Widget::delayed) : QStringLiteral("—");
    else m.chip = q(PriceText::percent(rate->changePercent, p.language));

    // Colours.
    m.secondary = palette.secondary;
    m.foreground = palette.foreground;
    m.accent = palette.accent;
    m.tint = assetTint(in.id, palette.accent);
    const QColor side = m.direction > 0 ? palette.positive : palette.negative;
    m.trendColor = palette.secondary;
    // The trend colour follows the sign of the change, not the movement: a live direction with a
    // zero change blends toward secondary, so it stays secondary.
    if (live && m.direction != 0 && rate->changePercent) {
        const double change = *rate->changePercent;
        const QColor target = change > 0 ? palette.positive : change < 0 ? palette.negative : palette.secondary;
        m.trendColor = Colors::blended(palette.secondary, target, strength);
    }
    // Compact cards tint toward the move's side at up to 18% of the strength; standard cards
    // always carry 2.5% of the asset tint.
    if (m.compact)
        m.cardColor = m.direction == 0 ? palette.card : Colors::blended(palette.card, side, strength * 0.18);
    else
        m.cardColor = Colors::blended(palette.card, m.tint, 0.025);
    // Hover adds 8% accent on top of whichever card colour was chosen.
    if (m.hovering) m.cardColor = Colors::blended(m.cardColor, palette.accent, 0.08);
    // Prices that are not live are secondary; compact or still prices use the foreground; standard
    // moving prices fade toward the side colour.
    if (!live) m.priceColor = palette.secondary;
    else if (m.compact || m.direction == 0) m.priceColor = palette.foreground;
    else m.priceColor = Colors::blended(palette.foreground, side, strength);
    m.borderColor = m.hovering ? Colors::withOpacity(palette.accent, 0.35) : Colors::withOpacity(palette.border, 0.45);
    m.shadowColor = Colors::withOpacity(palette.foreground, m.compact ? 0 : 0.035);
    m.staleMarkerColor = palette.negative;

    // Frames, mirrored for Persian.
    const double w = size.width(), h = size.height();
    // Flips across the card's width; QRectF's right edge is x + width, so no − 1 is needed here.
    auto mirror = [&](QRectF r) { return m.rtl ? QRectF(w - r.right(), r.top(), r.width(), r.height()) : r; };
    m.gradientStart = m.rtl ? QPointF(w, 0) : QPointF(0, 0);
    m.gradientEnd = m.rtl ? QPointF(0, h) : QPointF(w, h);
    m.titleFont = FaceFont::face(p, m.compact ? 10 : 13, true);
    m.chipFont = FaceFont::face(p, 11, false);
    if (m.compact) {
        m.radius = 7;
        // The name column is capped at 132. For a card 300 wide, the title runs from 34, 107 wide,
        // and the price from 144, 300 − 18 − 132 − 3 = 147 wide.
        const double padding = 9, nameWidth = std::min(132.0, std::max(w - 2 * padding, 0.0));
        m.badgeFrame = mirror(QRectF(padding, (h - 20) / 2, 20, 20));
        m.titleFrame = mirror(QRectF(padding + 25, 0, std::max(nameWidth - 25, 0.0), h));
        m.priceFrame = mirror(QRectF(padding + nameWidth + 3, 0, std::max(w - 2 * padding - nameWidth - 3, 0.0), h));
        // The side marker appears only on a stale quote that still has a price.
        if (rate && rate->price && m.stale) m.staleMarker = mirror(QRectF(1, (h - 16) / 2, 2, 16));
    } else {
        m.radius = 16;
        // A card 120 tall gives k = 0.8, so the name row is 25.6 and the price row 35.2; from 150
        // up, k stays 1 and the rows keep their sizes. The horizontal padding is never scaled.
        const double k = std::min(1.0, h / standardNeeds);
        const double padH = 15, padV = 13 * k, gap = 9 * k;
        const double nameH = 32 * k, priceH = 44 * k, trendH = 30 * k, chipH = 22 * k;
        const double inner = std::max(w - 2 * padH, 0.0);
        m.badgeFrame = mirror(QRectF(padH, padV, nameH, nameH));
        m.titleFrame = mirror(QRectF(padH + nameH + 8, padV, std::max(inner - nameH - 8, 0.0), nameH));
        m.priceFrame = QRectF(padH, padV + nameH + gap, inner, priceH);
        // The trend row reads left to right in both languages.
        const double trendY = padV + nameH + gap + priceH + gap;
        // The chip takes the trend row's last 68 points, and the sparkline fills the rest less an
        // 8-point gap.
        m.chipFrame = QRectF(padH + inner - 68, trendY + (trendH - chipH) / 2, 68, chipH);
        m.sparkFrame = QRectF(padH, trendY, std::max(inner - 68 - 8, 0.0), trendH);
        // The trail is shown only with a rate and only on standard cards.
        if (rate) m.trail = in.trail;
    }

    // A price that does not fit even at the smallest size is cut.
    const FittedPriceLine line{m.price, m.unit, m.compact, p.language, m.priceColor, m.secondary};
    // The price's room is its frame less the unit's width at the unit size and the gap between
    // them.
    const double room = m.priceFrame.width() - FittedPriceLine::textWidth(m.unit, FittedPriceLine::unitSize(m.compact),
                                                                            false, line.slot) - line.gap();
    // The price is measured at size 1, the smallest the fitted line uses, and the room is floored
    // at 1 so a collapsed frame still gets an ellipsis.
    if (FittedPriceLine::textWidth(m.price, 1, true, line.slot) > std::max(room, 1.0)) {
        m.priceElided = true;
        m.price = elided(m.price, std::max(room, 1.0), line.slot);
    }

    // Texts for people and other programs.
    const Language storeLanguage = in.storeLanguage;
    // Accessible and menu texts use the store's language, which can differ from the language in
    // the card's preferences.
    const QString freshness = Texts::qtext(storeLanguage, live ? Texts::Widget::fresh : Texts::Widget::delayed);
    m.accessibleName = m.title + QStringLiteral(", ") + m.price + QStringLiteral(", ") + freshness;
    if (live && rate->changePercent) m.accessibleDescription = q(PriceText::percent(rate->changePercent, p.language));
    m.shareText = m.title + QStringLiteral(" · ") + m.price + QStringLiteral(" ") + m.unit;
    // Copy and Share follow the value the card shows (tether's toman price): a quote without
    // one would copy nothing and share "—".
    const bool priced = rate && value.has_value();
    m.menu.copy = Texts::qtext(storeLanguage, Texts::Widget::copyPrice);
    m.menu.history = Texts::qtext(storeLanguage, Texts::Widget::historyChart);
    m.menu.share = Texts::qtext(storeLanguage, Texts::Widget::sharePrice);
    m.menu.rtl = storeLanguage.rightToLeft();
    // Copy and Share need an interactive card with a shown value, while History needs only
    // interactivity.
    m.menu.copyEnabled = in.interactive && priced;
    m.menu.historyEnabled = in.interactive;
    m.menu.shareVisible = in.interactive && priced;
    return m;
}

}  // namespace qv
