#pragma once

// The price card at one moment of its count-up: every text, colour and motion it shows.

#include <string>
#include <vector>

#include <QColor>
#include <QString>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Popups/PopupDesktop.h"

namespace qv {

struct PriceRowLook {
    std::string id;
    QString name;             // the asset's title, or its id when the catalog lacks it
    QString price;            // the running value
    QString accessiblePrice;  // the final value
    QString unit;
    bool arrowUp = true;
    QColor tint;
    bool bold = true;  // settled
    double scale = 1;
    double offset = 0;
    double shownPrice = 0;  // the running value `price` reads
};

struct PricePopupLook {
    QString title;
    QString product;
    QString tooltip;
    QString accessibleName;
    bool rightToLeft = false;
    std::vector<PriceRowLook> rows;
};

// Static rows (final values, bold, no bounce) under reduced motion, with the animation
// setting off, or without a popup state to count from.
PricePopupLook pricePopupLook(const PriceCard& card, const Palette& palette, bool reduceMotion, Instant at);

// Moves a look of the card to `at`: only the parts that change while rows count up and
// bounce (running price, arrow, tint, weight, bounce), the rest as it was made.
void advancePricePopupLook(PricePopupLook& look, const PriceCard& card, const Palette& palette, bool reduceMotion,
                           Instant at);

// Whether two looks of a row draw the same moving parts.
bool sameMotion(const PriceRowLook& a, const PriceRowLook& b);

// Whether a row still counts up or bounces at `at`: the card's timer runs only then.
bool pricePopupAnimating(const PriceCard& card, bool reduceMotion, Instant at);

}  // namespace qv
