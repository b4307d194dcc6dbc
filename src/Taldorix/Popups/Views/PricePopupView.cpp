#include "Taldorix/Popups/Views/PricePopupView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/AssetBadge.h"
#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Popups/Views/PopupX11.h"

namespace qv {
namespace {

constexpr double padX = 14, padY = 12, headerHeight = 30;

}  // namespace

PricePopupView::PricePopupView(PriceCard card, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), palette_(card_.preferences, Appearance::current().dark) {
    const Appearance appearance = Appearance::current();
    reduceMotion_ = appearance.reduceMotion;
    surface_ = {appearance.dark, appearance.reduceTransparency, PopupX11::compositing() && appearance.compositing};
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

void PricePopupView::paintCard(QPainter& painter) const {
    const PricePopupLook l = look();
    const bool rtl = l.rightToLeft;
    const QRectF bounds(rect());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    paintNotificationSurface(painter, bounds, palette_, surface_, rtl);

    // Header.
    const QRectF header(padX, rowRect(0).top() - headerHeight, bounds.width() - 2 * padX, headerHeight);
    SymbolImages::paint(painter, side(QRectF(header.left(), header.top(), 14, header.height()), header, rtl),
                        "waveform.path", 13, palette_.accent);
    const Text::Style titleStyle{WidgetFont::font(11, true), palette_.foreground, rtl, false,
                                 leadingEdge(rtl) | Qt::AlignVCenter};
    const QRectF titleRect(header.left() + 21, header.top(), header.width() * 0.6, header.height());
    Text::draw(painter, side(titleRect, header, rtl), l.title, titleStyle);
    Text::Style productStyle{WidgetFont::font(9, false), palette_.secondary, rtl, false,
                             trailingEdge(rtl) | Qt::AlignVCenter};
    Text::draw(painter, header, l.product, productStyle);

    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        const PriceRowLook& row = l.rows[i];
        const QRectF slot = rowRect(int(i));
        const QRectF back = slot.adjusted(0, 2.5, 0, -2.5);
        QPainterPath shape;
        shape.addRoundedRect(back, 10, 10);
        painter.fillPath(shape, palette_.card);
        const QRectF inner = back.adjusted(10, 3, -10, -3);

        const QRectF badge(inner.left(), inner.top() + 1, 20, 20);
        AssetBadge(row.id, palette_, BadgeMotion{}).paint(painter, side(badge, inner, rtl));
        const QRectF name(badge.right() + 7, badge.top(), inner.width() - 27, 20);
        Text::draw(painter, side(name, inner, rtl), row.name,
                   Text::Style{WidgetFont::font(11, false), palette_.foreground, rtl, true,
                               leadingEdge(rtl) | Qt::AlignVCenter});

        // Arrow, price and unit at the trailing edge, in reading order.
        const QRectF line(inner.left(), badge.bottom() + 3, inner.width(), inner.bottom() - badge.bottom() - 3);
        const QFont unitFont = WidgetFont::font(13, false);
        const QFont priceFont = WidgetFont::font(13, row.bold);
        const double unitWidth = row.unit.isEmpty() ? 0 : Text::width(row.unit, unitFont) + 1;
        const double priceWidth = Text::width(row.price, priceFont, true) + 1;
        double x = line.right() - unitWidth;
        const QRectF unitRect(x, line.top(), unitWidth, line.height());
        x -= (unitWidth > 0 ? 5 : 0) + priceWidth;
        const QRectF priceRect(x, line.top(), priceWidth, line.height());
        x -= 5 + 14;
        const QRectF arrowRect(x, line.top(), 14, line.height());
        SymbolImages::paint(painter, side(arrowRect, inner, rtl), row.arrowUp ? "arrow.up.right" : "arrow.down.right",
                            13, row.tint);
        if (unitWidth > 0)
            Text::draw(painter, side(unitRect, inner, rtl), row.unit,
                       Text::Style{unitFont, row.tint, rtl, false, Qt::AlignCenter});
        painter.save();
        const QRectF placed = side(priceRect, inner, rtl);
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
    painter.restore();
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
