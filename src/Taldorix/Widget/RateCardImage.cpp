#include "Taldorix/Widget/RateCardImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QPainter>

#include "NativeWidgetsUI/Kit/AssetBadge.h"
#include "Taldorix/Kit/RasterBands.h"
#include "Taldorix/Widget/RateCardPainter.h"

namespace qv {
namespace {

// The badge's glow reaches 4 points past its frame; one more for the antialiased edge.
constexpr double glowReach = 5;

// Paints `draw` into the rows of `image` that `area` covers, band by band like RasterBands, so
// a small part neither wakes Qt's thread pool nor is drawn once for every band of the card.
void paintRows(QImage& image, const QRectF& area, const std::function<void(QPainter&)>& draw) {
    QPainter painter(&image);
    const double ratio = image.devicePixelRatio();
    if (ratio <= 0 || ratio != std::round(ratio)) {
        draw(painter);
        return;
    }
    const double width = image.width() / ratio;
    const int first = std::max(0, int(std::floor(area.top() * ratio)));
    const int last = std::min(image.height(), int(std::ceil(area.bottom() * ratio)));
    for (int y = first; y < last; y += RasterBands::lines) {
        painter.save();
        painter.setClipRect(QRectF(0, y / ratio, width, RasterBands::lines / ratio));
        draw(painter);
        painter.restore();
    }
}

// The card's pulse: scaled about its centre.
QTransform pulseOf(const RateCardModel& model, QPointF origin) {
    QTransform pulse;
    const QPointF centre = origin + QRectF(QPointF(0, 0), model.size).center();
    pulse.translate(centre.x(), centre.y());
    pulse.scale(model.scale, model.scale);
    pulse.translate(-centre.x(), -centre.y());
    return pulse;
}

}  // namespace

QRectF RateCardImage::badgeReach(const RateCardModel& model, QPointF origin) {
    const QRectF frame = model.badgeFrame.translated(origin);
    const QRectF area = frame.adjusted(-glowReach, -glowReach, glowReach, glowReach);
    return (cardBadge(model).transform(frame) * pulseOf(model, origin)).mapRect(area);
}

RateCardModel RateCardImage::still(const RateCardModel& model) {
    RateCardModel m = model;
    m.scale = 1;
    m.motion = BadgeMotion::still;
    return m;
}

void RateCardImage::drawStill(QSize size, double ratio, QPointF origin) {
    if (still_.size() != size * ratio || still_.devicePixelRatio() != ratio) {
        still_ = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
        still_.setDevicePixelRatio(ratio);
    }
    still_.fill(Qt::transparent);
    // The shapes band by band (off Qt's thread pool), the trend row's only where it lies, the
    // texts once over them.
    RasterBands::paint(still_, [&](QPainter& p) { paintRateCard(p, stillModel_, origin, CardLayers::surface); });
    if (!stillModel_.compact) {
        const QRectF trend = stillModel_.sparkFrame.united(stillModel_.chipFrame).translated(origin);
        paintRows(still_, trend.adjusted(0, -1, 0, 1),
                  [&](QPainter& p) { paintRateCard(p, stillModel_, origin, CardLayers::trend); });
    }
    QPainter texts(&still_);
    paintRateCard(texts, stillModel_, origin, CardLayers::texts);
    stillOrigin_ = origin;
    ++stillDraws_;
}

const RateCardImage::BadgeImages& RateCardImage::badgeImages(const RateCardModel& model, const QRectF& area,
                                                             double ratio) {
    if (badge_.id == model.id && badge_.accent == model.accent && badge_.rtl == model.rtl && badge_.area == area &&
        badge_.ratio == ratio)
        return badge_;
    badge_.id = model.id;
    badge_.accent = model.accent;
    badge_.rtl = model.rtl;
    badge_.area = area;
    badge_.ratio = ratio;
    RateCardModel glowing = model;
    glowing.motion = BadgeMotion{0, 0, 1};
    const AssetBadge full = cardBadge(glowing);
    const QRectF frame = area.adjusted(glowReach, glowReach, -glowReach, -glowReach);
    auto layer = [&](AssetBadge::Layer which) {
        QImage image((area.size() * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        RasterBands::paint(image, [&](QPainter& p) {
            p.translate(-area.topLeft());
            full.paintLayer(p, frame, which);
        });
        return image;
    };
    badge_.glow = layer(AssetBadge::Layer::glow);
    badge_.tile = layer(AssetBadge::Layer::tile);
    badge_.sparkle = layer(AssetBadge::Layer::sparkle);
    return badge_;
}

const QImage& RateCardImage::render(const RateCardModel& model, QSize size, double ratio, QPointF origin) {
    const bool resting = model.scale == 1 && model.motion == BadgeMotion::still;
    const bool sameImage = !still_.isNull() && still_.devicePixelRatio() == ratio && still_.size() == size * ratio &&
                           stillOrigin_ == origin;
    RateCardModel still = RateCardImage::still(model);
    const bool stillChanged = !sameImage || !(still == stillModel_);
    if (!stillChanged && (resting ? stillHasBadge_ : !frame_.isNull() && model == frameModel_))
        return resting ? still_ : frame_;
    if (stillChanged || (stillHasBadge_ && !resting)) {
        stillModel_ = std::move(still);
        drawStill(size, ratio, origin);
        stillHasBadge_ = false;
    }

    // The rows the badge reaches: its glow, turned, grown and moved with it, then pulsed.
    const QTransform pulse = pulseOf(model, origin);
    const QRectF frame = model.badgeFrame.translated(origin);
    const QRectF area = frame.adjusted(-glowReach, -glowReach, glowReach, glowReach);
    const QTransform moved = cardBadge(model).transform(frame) * pulse;
    const QRectF reach = moved.mapRect(area);

    if (resting) {
        frame_ = QImage();
        frameModel_ = {};
        paintRows(still_, reach, [&](QPainter& p) { paintRateCard(p, model, origin, CardLayers::badge); });
        stillHasBadge_ = true;
        return still_;
    }

    // The frame's pixels are reused while the card moves: a fresh image for every frame costs
    // more than drawing it.
    frameModel_ = model;
    if (frame_.size() != still_.size() || frame_.devicePixelRatio() != ratio) {
        frame_ = QImage(still_.size(), QImage::Format_ARGB32_Premultiplied);
        frame_.setDevicePixelRatio(ratio);
    }
    if (model.scale == 1) {
        std::memcpy(frame_.bits(), still_.constBits(), std::size_t(still_.sizeInBytes()));
    } else {
        frame_.fill(Qt::transparent);
        RasterBands::paint(frame_, [&](QPainter& p) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setTransform(pulse, true);
            p.drawImage(QPointF(0, 0), still_);
        });
    }
    // The moving badge is its layers drawn with its motion, the glow and sparkle faded to its
    // glow: a few images per band instead of its paths and symbols.
    const BadgeImages& layers = badgeImages(model, area, ratio);
    const double glow = model.motion.glow;
    paintRows(frame_, reach, [&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(moved, true);
        if (glow > 0) {
            p.setOpacity(glow);
            p.drawImage(area.topLeft(), layers.glow);
        }
        p.setOpacity(1);
        p.drawImage(area.topLeft(), layers.tile);
        if (glow > 0) {
            p.setOpacity(glow);
            p.drawImage(area.topLeft(), layers.sparkle);
        }
    });
    return frame_;
}

}  // namespace qv
