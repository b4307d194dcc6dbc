#include "Taldorix/Popups/Views/PricePopupView.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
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

constexpr double padX = 14, padY = 12, headerHeight = 30;

}  // namespace

PricePopupView::PricePopupView(PriceCard card, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), palette_(card_.preferences, Appearance::current().dark) {
    const Appearance appearance = Appearance::current();
    reduceMotion_ = appearance.reduceMotion;
    surface_ = {appearance.dark, appearance.reduceTransparency, PopupX11::compositing()};
    const PricePopupLook l = look();
    setLayoutDirection(l.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setToolTip(l.tooltip);
    setAccessibleName(l.accessibleName);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    timer_.setInterval(1000 / 30);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PricePopupView::frame);
    if (pricePopupAnimating(card_, reduceMotion_, now())) timer_.start();
}

Instant PricePopupView::now() const { return card_.now ? card_.now() : qv::now(); }

PricePopupLook PricePopupView::look() const { return pricePopupLook(card_, palette_, reduceMotion_, now()); }

void PricePopupView::frame() {
    update();
    if (!pricePopupAnimating(card_, reduceMotion_, now())) timer_.stop();
}

QRectF PricePopupView::rowRect(int index) const {
    const double count = double(card_.quotes.size());
    const double content = headerHeight + count * rowHeight;
    const double top = std::max(padY, (height() - content) / 2);
    return QRectF(padX, top + headerHeight + index * rowHeight, width() - 2 * padX, rowHeight);
}

void PricePopupView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter);
}

namespace {

// The rectangles of a row's parts, laid out left to right inside the row's plate.
struct RowParts {
    QRectF inner, badge, name, line;
};

RowParts rowParts(const QRectF& slot) {
    RowParts p;
    const QRectF back = slot.adjusted(0, 2.5, 0, -2.5);
    p.inner = back.adjusted(10, 3, -10, -3);
    p.badge = QRectF(p.inner.left(), p.inner.top() + 1, 20, 20);
    p.name = QRectF(p.badge.right() + 7, p.badge.top(), p.inner.width() - 27, 20);
    p.line = QRectF(p.inner.left(), p.badge.bottom() + 3, p.inner.width(), p.inner.bottom() - p.badge.bottom() - 3);
    return p;
}

}  // namespace

const QImage& PricePopupView::stillLayer(const PricePopupLook& l, qreal ratio) const {
    if (still_.size() == size() * ratio && still_.devicePixelRatio() == ratio) return still_;
    still_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    still_.setDevicePixelRatio(ratio);
    still_.fill(Qt::transparent);
    RasterBands::paint(still_, [&](QPainter& painter) { paintStill(painter, l); });
    return still_;
}

void PricePopupView::paintStill(QPainter& painter, const PricePopupLook& l) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = l.rightToLeft;
    const QRectF bounds(rect());
    paintNotificationSurface(painter, bounds, palette_, surface_, rtl);

    const QRectF header(padX, rowRect(0).top() - headerHeight, bounds.width() - 2 * padX, headerHeight);
    SymbolImages::paint(painter, side(QRectF(header.left(), header.top(), 14, header.height()), header, rtl),
                        "waveform.path", 13, palette_.accent);
    const QRectF titleRect(header.left() + 21, header.top(), header.width() * 0.6, header.height());
    Text::draw(painter, side(titleRect, header, rtl), l.title,
               Text::Style{WidgetFont::font(11, true), palette_.foreground, rtl, false, leadingEdge(rtl) | Qt::AlignVCenter});
    Text::draw(painter, header, l.product,
               Text::Style{WidgetFont::font(9, false), palette_.secondary, rtl, false, trailingEdge(rtl) | Qt::AlignVCenter});

    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        const PriceRowLook& row = l.rows[i];
        const QRectF slot = rowRect(int(i));
        QPainterPath shape;
        shape.addRoundedRect(slot.adjusted(0, 2.5, 0, -2.5), 10, 10);
        painter.fillPath(shape, palette_.card);
        const RowParts parts = rowParts(slot);
        AssetBadge(row.id, palette_, BadgeMotion{}).paint(painter, side(parts.badge, parts.inner, rtl));
        Text::draw(painter, side(parts.name, parts.inner, rtl), row.name,
                   Text::Style{WidgetFont::font(11, false), palette_.foreground, rtl, true,
                               leadingEdge(rtl) | Qt::AlignVCenter});
    }
}

const QImage& PricePopupView::arrow(bool up, const QColor& tint, qreal ratio) const {
    QImage& image = arrows_[{up, tint.rgba()}];
    if (image.isNull() || image.devicePixelRatio() != ratio) {
        image = QImage(QSize(14, 14) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SymbolImages::paint(painter, QRectF(0, 0, 14, 14), up ? "arrow.up.right" : "arrow.down.right", 13, tint);
    }
    return image;
}

void PricePopupView::paintCard(QPainter& painter) const {
    const PricePopupLook l = look();
    const bool rtl = l.rightToLeft;
    // The pixels the painter really draws on (a widget painter may be redirected to a
    // sharper image), so the cached layers stay sharp.
    const qreal ratio = std::max({painter.device() ? painter.device()->devicePixelRatioF() : 1.0,
                                  std::abs(painter.deviceTransform().m11()), 1.0});
    RasterBands::drawImage(painter, QPointF(0, 0), stillLayer(l, ratio));
    painter.setRenderHint(QPainter::Antialiasing);

    // Arrow, price and unit at the trailing edge, in reading order: the parts that move.
    const QFont unitFont = WidgetFont::font(13, false);
    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        const PriceRowLook& row = l.rows[i];
        const RowParts parts = rowParts(rowRect(int(i)));
        const QRectF& line = parts.line;
        const QFont priceFont = WidgetFont::font(13, row.bold);
        const double unitWidth = row.unit.isEmpty() ? 0 : Text::width(row.unit, unitFont) + 1;
        const double priceWidth = Text::width(row.price, priceFont, true) + 1;
        double x = line.right() - unitWidth;
        const QRectF unitRect(x, line.top(), unitWidth, line.height());
        x -= (unitWidth > 0 ? 5 : 0) + priceWidth;
        const QRectF priceRect(x, line.top(), priceWidth, line.height());
        x -= 5 + 14;
        const QRectF arrowRect = side(QRectF(x, line.center().y() - 7, 14, 14), parts.inner, rtl);
        painter.drawImage(arrowRect.topLeft(), arrow(row.arrowUp, row.tint, ratio));
        if (unitWidth > 0)
            Text::draw(painter, side(unitRect, parts.inner, rtl), row.unit,
                       Text::Style{unitFont, row.tint, rtl, false, Qt::AlignCenter});
        painter.save();
        const QRectF placed = side(priceRect, parts.inner, rtl);
        if (row.scale != 1 || row.offset != 0) {
            painter.translate(placed.center() + QPointF(0, row.offset));
            painter.scale(row.scale, row.scale);
            painter.translate(-placed.center());
        }
        Text::Style priceStyle{priceFont, row.tint, false, false, Qt::AlignCenter};
        priceStyle.tabularDigits = true;
        Text::draw(painter, placed, row.price, priceStyle);
        painter.restore();
    }
}

void PricePopupView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (std::size_t i = 0; i < card_.quotes.size(); ++i) {
        if (!rowRect(int(i)).contains(event->position())) continue;
        const std::string id = card_.quotes[i].id;
        // The action may close the card and drop this view: nothing of it is used after.
        if (card_.onQuote) card_.onQuote(id);
        return;
    }
}

}  // namespace qv
