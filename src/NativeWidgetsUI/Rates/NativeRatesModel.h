#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "NativeWidgetsUI/Kit/FaceFont.h"
#include "NativeWidgetsUI/Kit/WidgetColors.h"
#include "WidgetCore/Instant.h"

namespace qv {

struct WidgetSnapshot;

// What the rates face shows, with every frame worked out: a grid of up to six cards (logo and
// price of each watched asset) above a one-line footer with the product name and a live dot.
// Frames are in points from the top-left corner of the face.
struct NativeRatesModel {
    struct Options {
        Instant date;          // staleness is judged at this moment
        bool small = false;    // at most four cards, the smaller footer
        bool large = false;    // kept for callers; the grid adapts to the size
        bool placeholder = false;
        bool preview = false;
        bool dark = false;
    };

    struct Card {
        std::string id;
        QRectF frame;
        // Metrics of the card's size.
        bool compact = false;
        double minimum = 10;
        double logoSide = 0;
        double priceSize = 0;
        double verticalPadding = 4;
        double horizontalPadding = 5;
        double cornerRadius = 0;
        double spacing = 0;
        // Artwork drawn in its own colours, else the asset logo in the accent.
        std::optional<std::string> artwork;
        QRectF logoFrame;
        QString price;
        FaceFont priceFont;
        QColor priceColor;
        QRectF priceFrame;
        bool fresh = false;
        bool redacted = false;
        QColor shadow;
        std::string link;
        QString accessibilityLabel;
        QString accessibilityHint;
    };

    struct Footer {
        QRectF frame;
        QString title;
        FaceFont font;
        QColor color;
        bool dot = false;
        QRectF dotFrame;
        QColor dotColor;
        QString help;                // the hover text
        QString accessibilityLabel;
    };

    WidgetColors colors;
    bool rtl = false;
    QSizeF size;
    QRectF cardArea;
    std::vector<Card> cards;
    Footer footer;
    QString status;

    static NativeRatesModel make(const WidgetSnapshot& snapshot, const Options& options, const QSizeF& size);
    // The size-dependent metrics of a card (compact, minimum, logo side, price size, paddings,
    // corner radius, spacing); `single` when it is the only card.
    static Card metrics(const std::string& id, const QSizeF& size, bool single);
    // The link under a point of the face, or nothing.
    std::optional<std::string> link(const QPointF& point) const;
};

}  // namespace qv
