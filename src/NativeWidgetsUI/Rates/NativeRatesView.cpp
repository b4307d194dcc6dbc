/*
 * Paints a NativeRatesModel with QPainter. Each card gets its background (shadow band, vertical
 * gradient, inner outline), then either placeholder blocks or its logo and price; the footer title
 * and optional status dot come last. NativeRatesView::paint with a rect builds the model for the
 * rect's size and translates the painter, so the static paint always draws from the origin. Under
 * a pure translation, backgrounds are rendered once per size, colour set and sub-pixel offset into
 * a per-thread image cache and copied onto whole device pixels.
 */
#include "NativeWidgetsUI/Rates/NativeRatesView.h"

#include <cmath>
#include <map>
#include <tuple>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/AssetLogo.h"
#include "NativeWidgetsUI/Kit/BundledArtwork.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/Text.h"

namespace qv {
namespace {

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Shadow, gradient and outline of a card, drawn with `origin` as the card's top-left corner.
void paintCardBackground(QPainter& painter, const NativeRatesModel& m, const NativeRatesModel::Card& card,
                         const QRectF& frame) {
    // Antialiasing is set here as well because this overload also paints into the fresh cache
    // image's own painter.
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = rounded(frame, card.cornerRadius);
    // A shadow of radius 1, two points down. The card hides all of it but the band along its
    // bottom edge, so only that band is filled.
    painter.save();
    // The clip keeps a band from one corner radius above the bottom edge to 3 points below it, one
    // point wider on each side, so both shadow fills show only beneath the card.
    painter.setClipRect(QRectF(frame.left() - 1, frame.bottom() - card.cornerRadius, frame.width() + 2,
                               card.cornerRadius + 3));
    // A copy grown by half a point at half the shadow opacity, under the full-opacity copy,
    // softens the shadow's edge.
    painter.fillPath(rounded(frame.translated(0, 2).adjusted(-0.5, -0.5, 0.5, 0.5), card.cornerRadius + 0.5),
                     Colors::withOpacity(card.shadow, card.shadow.alphaF() * 0.5));
    painter.fillPath(rounded(frame.translated(0, 2), card.cornerRadius), card.shadow);
    painter.restore();
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, m.colors.card);
    fill.setColorAt(1, m.colors.cardEnd);
    painter.fillPath(shape, fill);
    // The outline lies inside the edge: a ring between the card's shape and one 0.7 inside it.
    QPainterPath outline = shape;
    // Clamped at zero so a corner radius under 0.7 still gives a valid inner rounded rect.
    const double inner = std::max(card.cornerRadius - 0.7, 0.0);
    outline.addRoundedRect(frame.adjusted(0.7, 0.7, -0.7, -0.7), inner, inner);
    // With the odd-even rule the overlap of the two shapes is empty, leaving only the 0.7-point
    // ring to fill.
    outline.setFillRule(Qt::OddEvenFill);
    painter.fillPath(outline, m.colors.border);
}

// Cards of one face share their size and colours, and faces are redrawn often: the background
// is drawn once into an image and then copied, pixel-aligned, wherever it is needed.
void paintCardBackground(QPainter& painter, const NativeRatesModel& m, const NativeRatesModel::Card& card) {
    const QTransform transform = painter.transform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Scaling, rotation or a non-positive pixel ratio draws directly: the cached image is copied
    // after resetTransform, which lines up only when the transform is a translation.
    if (transform.type() > QTransform::TxTranslate || ratio <= 0) {
        paintCardBackground(painter, m, card, card.frame);
        return;
    }
    // Where the card falls on the device's pixels: the whole pixel and the fraction.
    const QPointF device = (transform.map(card.frame.topLeft()) - QPointF(1, 1)) * ratio;
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const QPointF fraction = (device - whole) / ratio;
    using Key = std::tuple<long, long, long, long, long, long, QRgb, QRgb, QRgb, QRgb>;
    // Values are rounded to hundredths so tiny floating differences between cards of one face
    // still share an image.
    auto hundredths = [](double v) { return std::lround(v * 100); };
    const Key key{hundredths(card.frame.width()), hundredths(card.frame.height()), hundredths(card.cornerRadius),
                  hundredths(ratio), hundredths(fraction.x() * ratio), hundredths(fraction.y() * ratio),
                  m.colors.card.rgba(), m.colors.cardEnd.rgba(), m.colors.border.rgba(), card.shadow.rgba()};
    // Per-thread, so no lock is needed, and painting on several threads never shares images.
    thread_local std::map<Key, QImage> made;
    auto found = made.find(key);
    if (found == made.end()) {
        // Once more than 64 images are stored the whole cache is dropped rather than evicting
        // single entries.
        if (made.size() > 64) made.clear();
        // Extra room for the one-point left and top margins, the right overhang and the shadow
        // that hangs two points below the card.
        const QSizeF size = card.frame.size() + QSizeF(3, 5);
        QImage image(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintCardBackground(p, m, card, QRectF(fraction + QPointF(1, 1), card.frame.size()));
        p.end();
        found = made.emplace(key, image).first;
    }
    painter.save();
    painter.resetTransform();
    // With the transform reset, whole / ratio in logical units falls on the whole device pixel, so
    // the image is copied without resampling.
    painter.drawImage(whole / ratio, found->second);
    painter.restore();
}

void paintCard(QPainter& painter, const NativeRatesModel& m, const NativeRatesModel::Card& card) {
    // A card with an empty frame draws nothing, not even its background.
    if (card.frame.isEmpty()) return;
    paintCardBackground(painter, m, card);

    // A redacted card shows translucent blocks where the logo and price would be, sized from the
    // real price text, and skips the real content.
    if (card.redacted) {
        const QColor block = Colors::withOpacity(m.colors.foreground, 0.12);
        painter.fillPath(rounded(card.logoFrame, std::min(4.0, card.logoSide / 4)), block);
        const double width = std::min(card.priceFrame.width(),
                                      Text::width(card.price, card.priceFont.font(), true));
        const double height = card.priceSize * 0.7;
        const QRectF bar(card.priceFrame.center().x() - width / 2, card.priceFrame.center().y() - height / 2, width,
                         height);
        painter.fillPath(rounded(bar, height / 3), block);
        return;
    }
    // Bundled artwork is drawn in its own colours; otherwise the asset logo is tinted with the
    // accent colour.
    if (card.artwork) BundledArtwork::paint(painter, card.logoFrame, *card.artwork, false);
    else AssetLogo::paint(painter, card.logoFrame, card.id, m.colors.accent);

    Text::Style price;
    price.font = card.priceFont.font();
    price.color = card.priceColor;
    price.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    price.minimumScale = 0.45;
    price.tabularDigits = true;  // left to right in both languages
    Text::draw(painter, card.priceFrame, card.price, price);
}

}  // namespace

// The view's flags are passed in the field order of Options; only the appearance comes from the
// caller.
NativeRatesModel NativeRatesView::model(const QSizeF& size, bool dark) const {
    return NativeRatesModel::make(snapshot, {date, small, large, placeholder, preview, dark}, size);
}

// Translating to the rect's corner lets the model, whose frames start at the origin, be drawn
// unchanged.
void NativeRatesView::paint(QPainter& painter, const QRectF& rect, bool dark) const {
    painter.save();
    painter.translate(rect.topLeft());
    paint(painter, model(rect.size(), dark));
    painter.restore();
}

// Cards are drawn first and the footer after them; the dot is a filled ellipse with no outline.
void NativeRatesView::paint(QPainter& painter, const NativeRatesModel& m) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& card : m.cards) paintCard(painter, m, card);

    const auto& footer = m.footer;
    Text::Style title;
    title.font = footer.font.font();
    title.color = footer.color;
    title.rtl = m.rtl;
    title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    Text::draw(painter, footer.frame, footer.title, title);
    if (footer.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(footer.dotColor);
        painter.drawEllipse(footer.dotFrame);
    }
    painter.restore();
}

}  // namespace qv
