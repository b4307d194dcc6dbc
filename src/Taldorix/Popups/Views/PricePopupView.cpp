/*
 * Draws the price popup in two layers. The still layer (surface, header, and each row's plate,
 * badge and name) is painted into an image shared through lastStill. The moving parts of each row
 * (arrow, running price and unit) are painted over it on every paint. A roughly 30-per-second
 * timer calls frame, which advances the look, repaints only the rows whose moving parts differ
 * from what was last fully drawn, and stops once pricePopupAnimating reports nothing left to move.
 * paintCard draws the card onto another painter with the cached layers, and paintCardDirectly
 * draws it without them. A left click on a row hands that row's quote id to the card's onQuote.
 */
#include "Taldorix/Popups/Views/PricePopupView.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/AssetBadge.h"
#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Kit/RasterBands.h"
#include "Taldorix/Popups/Views/PopupX11.h"

namespace qv {
namespace {

// Horizontal and vertical insets and the header height, in logical pixels. rowHeight comes from
// the class.
constexpr double padX = 14, padY = 12, headerHeight = 30;

}  // namespace

PricePopupView::PricePopupView(PriceCard card, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), palette_(card_.preferences, Appearance::current().dark) {
    const Appearance appearance = Appearance::current();
    reduceMotion_ = appearance.reduceMotion;
    // Compositing is asked once, at construction. The still layer's key records the answer.
    surface_ = {appearance.dark, appearance.reduceTransparency, PopupX11::compositing()};
    look_ = look();
    // shown_ starts equal to the first look, so frame repaints only rows that change after that.
    shown_ = look_.rows;
    // One text cache per row. The card, and so the row count, stays fixed for the view's life.
    rowTexts_.resize(look_.rows.size());
    setLayoutDirection(look_.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setToolTip(look_.tooltip);
    setAccessibleName(look_.accessibleName);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    // The integer division gives 33 ms between frames.
    timer_.setInterval(1000 / 30);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PricePopupView::frame);
    // Only a card that is moving at construction starts the timer. A static card never ticks.
    if (pricePopupAnimating(card_, reduceMotion_, now())) timer_.start();
}

// The card may supply its own clock. Without one, the global clock is used.
Instant PricePopupView::now() const { return card_.now ? card_.now() : qv::now(); }

PricePopupLook PricePopupView::look() const { return pricePopupLook(card_, palette_, reduceMotion_, now()); }

void PricePopupView::frame() {
    const Instant at = now();
    advancePricePopupLook(look_, card_, palette_, reduceMotion_, at);
    for (std::size_t i = 0; i < look_.rows.size(); ++i)
        if (!sameMotion(look_.rows[i], shown_[i])) update(motionRect(int(i)));
    // The timer stops after the last differing rows have been queued for repaint.
    if (!pricePopupAnimating(card_, reduceMotion_, at)) timer_.stop();
}

QRectF PricePopupView::rowRect(int index) const {
    const double count = double(card_.quotes.size());
    const double content = headerHeight + count * rowHeight;
    // Centres the header and the rows vertically. For example, a content block of 150 in a
    // 200-tall view gives a top of 25, and a block taller than the view clamps the top to padY
    // (12).
    const double top = std::max(padY, (height() - content) / 2);
    // The header occupies the first headerHeight of the block. paintStill finds it again as
    // rowRect(0).top() − headerHeight.
    return QRectF(padX, top + headerHeight + index * rowHeight, width() - 2 * padX, rowHeight);
}

namespace {

// The rectangles of a row's parts, laid out left to right inside the row's plate.
struct RowParts {
    QRectF inner, badge, name, line;
};

RowParts rowParts(const QRectF& slot) {
    RowParts p;
    // The plate is inset 2.5 at top and bottom, which leaves 5 between neighbouring rows. The
    // inner area is a further 10 in from the sides and 3 in from top and bottom.
    const QRectF back = slot.adjusted(0, 2.5, 0, -2.5);
    p.inner = back.adjusted(10, 3, -10, -3);
    p.badge = QRectF(p.inner.left(), p.inner.top() + 1, 20, 20);
    // The name starts 7 after the 20-wide badge, so its width is the inner width minus 27.
    p.name = QRectF(p.badge.right() + 7, p.badge.top(), p.inner.width() - 27, 20);
    // The price line fills the inner area below the badge, after a gap of 3.
    p.line = QRectF(p.inner.left(), p.badge.bottom() + 3, p.inner.width(), p.inner.bottom() - p.badge.bottom() - 3);
    return p;
}

// The still layer of the last card drawn: the next card of the same rows, size and settings
// (a new one comes with every move) shows it again.
struct StillKey {
    // Every input that changes the still pixels, including the three fonts used. An equal key lets
    // any view reuse the stored image.
    Preferences preferences;
    bool dark = false, reduceTransparency = false, compositing = false;
    QSize size;
    qreal ratio = 0;
    std::vector<std::string> ids;
    QFont fonts[3];
    bool operator==(const StillKey&) const = default;
};

struct Still {
    StillKey key;
    QImage image;
};

Still& lastStill() {
    // One image serves the whole process and is replaced whenever any field of the key differs.
    // Views with different keys repaint it in turn.
    static Still still;
    return still;
}

}  // namespace

QRect PricePopupView::motionRect(int index) const {
    // The bounce lifts the price 2 pt and grows it a tenth; its line box overhangs the line.
    return rowParts(rowRect(index)).line.adjusted(-2, -6, 2, 6).toAlignedRect();
}

void PricePopupView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The look is advanced at paint time, so the drawing matches the current instant even between
    // timer ticks.
    advancePricePopupLook(look_, card_, palette_, reduceMotion_, now());
    paint(painter, &event->region(), true);
    for (std::size_t i = 0; i < look_.rows.size(); ++i)
        if (QRegion(motionRect(int(i))).subtracted(event->region()).isEmpty()) shown_[i] = look_.rows[i];
}

void PricePopupView::paintCard(QPainter& painter) const {
    // Brings the look to now, as paintEvent does, then draws every row using the shared still
    // image and the text caches.
    advancePricePopupLook(look_, card_, palette_, reduceMotion_, now());
    paint(painter, nullptr, true);
}

void PricePopupView::paintCardDirectly(QPainter& painter) const {
    advancePricePopupLook(look_, card_, palette_, reduceMotion_, now());
    // Paints the still parts straight onto the painter and remeasures the texts, touching neither
    // the shared image nor the prepared unit text.
    paint(painter, nullptr, false);
}

const QImage& PricePopupView::stillLayer(qreal ratio) const {
    // The key holds the card's settings, the surface flags, the size, the pixel ratio, the row ids
    // and the fonts.
    StillKey key{card_.preferences, surface_.dark, surface_.reduceTransparency, surface_.compositing, size(), ratio,
                 {}, {WidgetFont::font(11, true), WidgetFont::font(9, false), WidgetFont::font(11, false)}};
    for (const PopupQuote& quote : card_.quotes) key.ids.push_back(quote.id);
    Still& still = lastStill();
    // A default Still has a null image, so the first call always paints.
    if (still.key == key && !still.image.isNull()) return still.image;
    still.key = std::move(key);
    // The image is sized in device pixels (size × ratio). The device pixel ratio set on it keeps
    // painting in logical coordinates.
    still.image = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    still.image.setDevicePixelRatio(ratio);
    still.image.fill(Qt::transparent);
    // The still parts use only the header and row texts fixed at construction, not the running
    // values.
    RasterBands::paint(still.image, [&](QPainter& painter) { paintStill(painter, look_); });
    return still.image;
}

void PricePopupView::paintStill(QPainter& painter, const PricePopupLook& l) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = l.rightToLeft;
    const QRectF bounds(rect());
    paintNotificationSurface(painter, bounds, palette_, surface_, rtl);

    // The header's bottom edge is the top of the first row.
    const QRectF header(padX, rowRect(0).top() - headerHeight, bounds.width() - 2 * padX, headerHeight);
    SymbolImages::paint(painter, side(QRectF(header.left(), header.top(), 14, header.height()), header, rtl),
                        "waveform.path", 13, palette_.accent);
    // The title starts 21 in, after the 14-wide symbol, and takes 60% of the header width. The
    // product name is aligned to the trailing edge across the full header.
    const QRectF titleRect(header.left() + 21, header.top(), header.width() * 0.6, header.height());
    Text::draw(painter, side(titleRect, header, rtl), l.title,
               Text::Style{WidgetFont::font(11, true), palette_.foreground, rtl, false, leadingEdge(rtl) | Qt::AlignVCenter});
    Text::draw(painter, header, l.product,
               Text::Style{WidgetFont::font(9, false), palette_.secondary, rtl, false, trailingEdge(rtl) | Qt::AlignVCenter});

    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        const PriceRowLook& row = l.rows[i];
        const QRectF slot = rowRect(int(i));
        QPainterPath shape;
        // Uses the same 2.5 inset as rowParts, so the plate and the parts line up.
        shape.addRoundedRect(slot.adjusted(0, 2.5, 0, -2.5), 10, 10);
        painter.fillPath(shape, palette_.card);
        const RowParts parts = rowParts(slot);
        // A default BadgeMotion draws the badge at rest.
        AssetBadge(row.id, palette_, BadgeMotion{}).paint(painter, side(parts.badge, parts.inner, rtl));
        Text::draw(painter, side(parts.name, parts.inner, rtl), row.name,
                   Text::Style{WidgetFont::font(11, false), palette_.foreground, rtl, true,
                               leadingEdge(rtl) | Qt::AlignVCenter});
    }
}

const QImage& PricePopupView::arrow(bool up, const QColor& tint, qreal ratio) {
    // Arrow images are cached by direction, colour and ratio for the life of the process, so a
    // repeated combination is drawn only once.
    static std::map<std::tuple<bool, QRgb, qreal>, QImage> arrows;
    QImage& image = arrows[{up, tint.rgba(), ratio}];
    if (image.isNull()) {
        image = QImage(QSize(14, 14) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SymbolImages::paint(painter, QRectF(0, 0, 14, 14), up ? "arrow.up.right" : "arrow.down.right", 13, tint);
    }
    return image;
}

void PricePopupView::paint(QPainter& painter, const QRegion* region, bool cached) const {
    // The pixels the painter really draws on (a widget painter may be redirected to a
    // sharper image), so the cached layers stay sharp.
    const qreal ratio = std::max({painter.device() ? painter.device()->devicePixelRatioF() : 1.0,
                                  std::abs(painter.deviceTransform().m11()), 1.0});
    if (cached) {
        // The cached path draws the shared still image. The other path paints the still parts
        // afresh.
        RasterBands::drawImage(painter, QPointF(0, 0), stillLayer(ratio));
    } else {
        // save and restore keep paintStill's pens and hints away from the row painting.
        painter.save();
        paintStill(painter, look_);
        painter.restore();
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < look_.rows.size(); ++i)
        if (!region || region->intersects(motionRect(int(i)))) paintRow(painter, int(i), ratio, cached);
}

void PricePopupView::paintRow(QPainter& painter, int index, qreal ratio, bool cached) const {
    // Arrow, price and unit at the trailing edge, in reading order: the parts that move.
    const bool rtl = look_.rightToLeft;
    const PriceRowLook& row = look_.rows[std::size_t(index)];
    RowText& text = rowTexts_[std::size_t(index)];
    const RowParts parts = rowParts(rowRect(index));
    const QRectF& line = parts.line;
    const QFont unitFont = WidgetFont::font(13, false);
    const QFont priceFont = WidgetFont::font(13, row.bold);
    // A negative unitWidth is treated as not yet measured, so the cached path measures the unit
    // once. The extra 1 pads the measured width.
    if (!cached || text.unitWidth < 0) text.unitWidth = row.unit.isEmpty() ? 0 : Text::width(row.unit, unitFont) + 1;
    // The cached path remeasures the price only when its text or weight changed. The direct path
    // always measures.
    if (!cached || text.price != row.price || text.bold != row.bold) {
        text.price = row.price;
        text.bold = row.bold;
        text.priceWidth = Text::width(row.price, priceFont, true) + 1;
    }
    const double unitWidth = text.unitWidth;
    // Lays out from the line's right edge leftwards: unit, a gap of 5, price, a gap of 5, then the
    // 14-wide arrow. For example, with a right edge of 300, a unit of 40 and a price of 60, the
    // unit starts at 260, the price at 195 and the arrow at 176. An empty unit drops its gap.
    double x = line.right() - unitWidth;
    const QRectF unitRect(x, line.top(), unitWidth, line.height());
    x -= (unitWidth > 0 ? 5 : 0) + text.priceWidth;
    const QRectF priceRect(x, line.top(), text.priceWidth, line.height());
    x -= 5 + 14;
    // The 14×14 arrow is centred vertically on the line.
    const QRectF arrowRect = side(QRectF(x, line.center().y() - 7, 14, 14), parts.inner, rtl);
    painter.drawImage(arrowRect.topLeft(), arrow(row.arrowUp, row.tint, ratio));
    if (unitWidth > 0) {
        const Text::Style unitStyle{unitFont, row.tint, rtl, false, Qt::AlignCenter};
        if (cached) {
            const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
            // The prepared unit text is rebuilt when the target's dpi differs from the one it was
            // made for. The colour is passed at draw time.
            if (!text.unit || text.unit->dpi() != dpi) text.unit.emplace(row.unit, unitStyle, dpi, unitWidth);
            text.unit->draw(painter, side(unitRect, parts.inner, rtl), row.tint);
        } else {
            Text::draw(painter, side(unitRect, parts.inner, rtl), row.unit, unitStyle);
        }
    }
    painter.save();
    const QRectF placed = side(priceRect, parts.inner, rtl);
    // The bounce scales about the price's centre and shifts it by offset. A row at rest is drawn
    // without any transform.
    if (row.scale != 1 || row.offset != 0) {
        painter.translate(placed.center() + QPointF(0, row.offset));
        painter.scale(row.scale, row.scale);
        painter.translate(-placed.center());
    }
    // Digits are laid out left to right even in right-to-left cards. Tabular digits keep the width
    // steady while the value counts up.
    Text::Style priceStyle{priceFont, row.tint, false, false, Qt::AlignCenter};
    priceStyle.tabularDigits = true;
    Text::draw(painter, placed, row.price, priceStyle);
    painter.restore();
}

void PricePopupView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (std::size_t i = 0; i < card_.quotes.size(); ++i) {
        if (!rowRect(int(i)).contains(event->position())) continue;
        // The id is copied out before the callback runs, because the callback may destroy this
        // view and card_ with it.
        const std::string id = card_.quotes[i].id;
        // The action may close the card and drop this view: nothing of it is used after.
        if (card_.onQuote) card_.onQuote(id);
        return;
    }
}

}  // namespace qv
