/*
 * Turns a PriceCard into the texts, colours and motions its popup shows. pricePopupLook builds the
 * fixed parts once: the titles, each row's name, final price and unit, and an accessible name that
 * lists them. It then calls advancePricePopupLook for the first moment. advancePricePopupLook
 * updates only the running parts and is meant to be called on every frame. pricePopupAnimating
 * tells the view whether another frame is needed, and sameMotion tells it whether a row must be
 * repainted.
 */
#include "Taldorix/Popups/Views/PricePopupModel.h"

#include <algorithm>

#include "Taldorix/Texts/PopupsTexts.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/PriceText.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

// Searches the catalog linearly on each call and returns null for an unknown id. The callers then
// fall back to the quote's id as the name and pass the null asset to PriceText.
const Asset* findAsset(const std::string& id) {
    const auto& catalog = Resources::catalog();
    auto found = std::find_if(catalog.begin(), catalog.end(), [&](const Asset& a) { return a.id == id; });
    return found == catalog.end() ? nullptr : &*found;
}

bool moving(const PriceCard& card, bool reduceMotion) {
    // All three must hold: the system's reduced motion is off, the user's popupAnimation is on,
    // and the card's popup state is animated.
    return !reduceMotion && card.preferences.popupAnimation && card.popup.animated;
}

}  // namespace

PricePopupLook pricePopupLook(const PriceCard& card, const Palette& palette, bool reduceMotion, Instant at) {
    const Preferences& p = card.preferences;
    const Language language = p.language;
    PricePopupLook look;
    look.title = Texts::qtext(language, Texts::Popups::priceTitle);
    look.product = Texts::qtext(language, Texts::Popups::productName);
    look.tooltip = Texts::qtext(language, Texts::Popups::priceTooltip);
    look.rightToLeft = language.rightToLeft();
    look.accessibleName = look.title;
    for (const PopupQuote& quote : card.quotes) {
        const Asset* asset = findAsset(quote.id);
        PriceRowLook row;
        row.id = quote.id;
        row.name = QString::fromStdString(asset ? asset->title(p.language) : quote.id);
        row.accessiblePrice = QString::fromStdString(PriceText::quote(quote.price, asset, p.source, p.language));
        // The unit of the value shown: tether's row carries its toman price, as its card does.
        row.unit = QString::fromStdString(PriceText::cardUnit(asset, p.language));
        // Appends ", name price" for each row, plus " unit" only when the unit is non-empty, after
        // the title.
        look.accessibleName += QStringLiteral(", ") + row.name + QLatin1Char(' ') + row.accessiblePrice +
                               (row.unit.isEmpty() ? QString() : QLatin1Char(' ') + row.unit);
        look.rows.push_back(std::move(row));
    }
    advancePricePopupLook(look, card, palette, reduceMotion, at);
    return look;
}

void advancePricePopupLook(PricePopupLook& look, const PriceCard& card, const Palette& palette, bool reduceMotion,
                           Instant at) {
    const Preferences& p = card.preferences;
    const bool animate = moving(card, reduceMotion);
    // Bounded by both sizes, so a look built from a different quote list is never indexed past its
    // end.
    for (std::size_t i = 0; i < card.quotes.size() && i < look.rows.size(); ++i) {
        const PopupQuote& quote = card.quotes[i];
        PriceRowLook& row = look.rows[i];
        int direction = quote.direction;
        if (!animate) {
            // Nothing moves: the final value, set once.
            if (row.price.isEmpty()) row.price = row.accessiblePrice;
        } else {
            direction = card.popup.displayDirection(quote, at);
            const double price = card.popup.displayPrice(quote, at);
            // Reformats only when the running value changed or nothing is shown yet. When the
            // running value reaches the final one, the accessiblePrice string is reused.
            if (price != row.shownPrice || row.price.isEmpty())
                row.price = price == quote.price ? row.accessiblePrice
                                                 : QString::fromStdString(PriceText::quote(price, findAsset(quote.id),
                                                                                           p.source, p.language));
            row.shownPrice = price;
            row.bold = card.popup.settled(quote, at);
            const SettleMotion motion = card.popup.settleMotion(quote, at);
            row.scale = motion.scale;
            row.offset = motion.offset;
        }
        // A display direction of 0 falls back to the quote's own direction, and only a positive
        // result points up. For example, −1 gives down, and 0 with a quote direction of 0 also
        // gives down.
        row.arrowUp = (direction != 0 ? direction : quote.direction) >= 1;
        // The rise or fall colour needs a nonzero displayed direction and movementColors on.
        // Otherwise the foreground colour is used, even when the quote itself moved.
        row.tint = direction != 0 && p.movementColors ? (direction > 0 ? palette.positive : palette.negative)
                                                      : palette.foreground;
    }
}

bool sameMotion(const PriceRowLook& a, const PriceRowLook& b) {
    // name, unit and shownPrice are not compared. The price string stands for the value that is
    // drawn.
    return a.price == b.price && a.arrowUp == b.arrowUp && a.tint == b.tint && a.bold == b.bold && a.scale == b.scale &&
           a.offset == b.offset;
}

bool pricePopupAnimating(const PriceCard& card, bool reduceMotion, Instant at) {
    if (!moving(card, reduceMotion)) return false;
    for (const PopupQuote& quote : card.quotes) {
        // Any row still counting up keeps the timer running.
        if (!card.popup.settled(quote, at)) return true;
        // The bounce starts at rest: look a moment ahead too.
        if (card.popup.settleMotion(quote, at) != SettleMotion{} ||
            card.popup.settleMotion(quote, at + 1.0 / 60) != SettleMotion{})
            return true;
    }
    return false;
}

}  // namespace qv
