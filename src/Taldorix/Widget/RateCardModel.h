#pragma once

// One rate card of the floating widget, with everything it shows worked out: texts, colours,
// motion and the frames of its parts in the card's own coordinates (mirrored for Persian
// here, so the painter never flips). Pure: built from plain inputs, tested as tables.

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "NativeWidgetsUI/Kit/FaceFont.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/BadgePulses.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/Preferences.h"

namespace qv {

class AppStore;

// What a card reads: its settings and colours and the store's values for its asset.
struct RateCardInput {
    RateCardInput(std::string id, Preferences preferences, Palette palette)
        : id(std::move(id)), preferences(std::move(preferences)), palette(std::move(palette)) {}

    std::string id;
    Preferences preferences;  // the card's: the store's, or the draft of a preview
    Palette palette;
    bool interactive = true;
    bool hovering = false;
    bool reduceMotion = false;

    std::string storeSource = "vantiro";  // the saved settings' source and language
    Language storeLanguage;
    Instant now;
    std::optional<Asset> asset;  // the catalog entry, if any
    std::optional<Rate> rate;    // the store's quote, whatever its source
    std::vector<RatePoint> trail;
    int movement = 0;            // the store's highlight direction for the id, 0 without one
    double strength = 0;         // the highlight's strength
    BadgeMotion badge;           // the store's badge shake at `now`
    double pulse = 1;            // the store's card pulse at `now`

    // The store's values for `id`.
    static RateCardInput from(const AppStore& store, const std::string& id, const Preferences& preferences,
                              const Palette& palette, bool interactive, bool hovering, bool reduceMotion);
};

struct RateCardModel {
    struct Menu {
        QString copy, history, share;
        bool copyEnabled = false;
        bool historyEnabled = false;
        bool shareVisible = false;
        bool rtl = false;  // the labels' language
        bool operator==(const Menu&) const = default;
    };

    std::string id;
    QSizeF size;
    bool compact = false;
    bool rtl = false;
    bool interactive = false;
    bool hovering = false;
    Language language;  // the card's, for the price line

    // Derived values.
    bool hasRate = false;
    bool stale = true;
    int direction = 0;
    QString title;
    QString price;
    QString unit;
    QString chip;  // standard layout only
    BadgeMotion motion;
    double scale = 1;

    // Colours.
    QColor trendColor;
    QColor cardColor;
    QColor priceColor;
    QColor secondary;
    QColor foreground;
    QColor accent;
    QColor tint;        // the asset family's tint
    QColor borderColor;
    QColor shadowColor;
    QColor staleMarkerColor;

    // Frames in the card's coordinates.
    double radius = 16;
    QPointF gradientStart, gradientEnd;  // top leading to bottom trailing
    QRectF badgeFrame;
    QRectF titleFrame;
    FaceFont titleFont;
    QRectF priceFrame;
    bool priceElided = false;  // too wide even at the smallest size: cut with "…"
    QRectF sparkFrame;         // empty in the compact layout
    std::vector<RatePoint> trail;
    QRectF chipFrame;
    FaceFont chipFont;
    std::optional<QRectF> staleMarker;

    QString accessibleName;         // asset, price and freshness
    QString accessibleDescription;  // the movement: the change of the quote
    QString shareText;
    Menu menu;

    static RateCardModel make(const RateCardInput& input, const QSizeF& size);

    bool operator==(const RateCardModel&) const = default;
};

// The tint of an asset family: warm for gold and coins, cool for silver, else the accent.
QColor assetTint(const std::string& id, const QColor& accent);

}  // namespace qv
