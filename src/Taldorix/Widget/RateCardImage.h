#pragma once

#include <string>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

#include "Taldorix/Widget/RateCardModel.h"

namespace qv {

// A card drawn into an image for its view. Its pulse and its badge's shake change 25 times a
// second for a few seconds after a move, and nothing else of the card does: the rest is kept
// as a still image, drawn again only when it changes, and each frame is that image (scaled
// about the card's centre while it pulses) with the badge painted over it. At rest the badge
// is painted into the still image itself, so a resting card holds one image, not two.
class RateCardImage {
public:
    // The card of `model` with its top-left corner at `origin`, in an image of `size` points at
    // `ratio` device pixels a point. Valid until the next call.
    const QImage& render(const RateCardModel& model, QSize size, double ratio, QPointF origin);

    // The model without what moves: what the still image shows.
    static RateCardModel still(const RateCardModel& model);
    // What the badge of `model` may cover, its glow and motion included, with the card's
    // top-left corner at `origin`.
    static QRectF badgeReach(const RateCardModel& model, QPointF origin);
    // How often the still image was drawn.
    int stillDraws() const { return stillDraws_; }

private:
    // The badge's layers, drawn once per look; a moving badge is these drawn with its motion.
    struct BadgeImages {
        std::string id;
        QColor accent;
        bool rtl = false;  // the sparkle's corner
        QRectF area;  // in the image's points
        double ratio = 0;
        QImage glow, tile, sparkle;
    };

    void drawStill(QSize size, double ratio, QPointF origin);
    const BadgeImages& badgeImages(const RateCardModel& model, const QRectF& area, double ratio);

    RateCardModel stillModel_;
    QPointF stillOrigin_;
    QImage still_;
    bool stillHasBadge_ = false;  // the card at rest: the still image is the whole card
    RateCardModel frameModel_;
    QImage frame_;                // a moving card's frame; empty at rest
    BadgeImages badge_;
    int stillDraws_ = 0;
};

}  // namespace qv
