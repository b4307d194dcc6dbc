/*
 * Builds and draws the news card. newsPopupLook turns a NewsCard into the localized,
 * length-bounded strings and flags the card shows. NewsPopupView fixes that look, the palette and
 * the surface flags when it is built. The close and continue buttons are child CardButtons that
 * resizeEvent places. paintEvent draws the surface, header and text block straight onto the card
 * each time, and clicks reach the card's onClose and onContinue callbacks only when those are set.
 */
#include "Taldorix/Popups/Views/NewsPopupView.h"

#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Kit/OutsideText.h"
#include "Taldorix/Texts/PopupsTexts.h"
#include "Taldorix/Popups/Views/PopupX11.h"

namespace qv {
namespace {

// pad insets the content from every card edge; headerHeight is the header row's height, matching
// the 26 px close button; spacing separates the header, text block and continue button, and the
// title from the summary.
constexpr double pad = 16, headerHeight = 26, spacing = 8;

}  // namespace

// NoFocus keeps a click from trying to focus the card, and the pointing-hand cursor marks it as
// clickable.
CardButton::CardButton(QString text, const char* symbol, QWidget* parent) : QAbstractButton(parent), symbol_(symbol) {
    setText(std::move(text));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void CardButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // The background is transparent by default, so the close button draws only its symbol. A
    // filled button is drawn with its colour darkened by 110 (brightness divided by 1.1) while
    // pressed.
    if (background.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(bounds, 7, 7);
        painter.fillPath(shape, isDown() ? background.darker(110) : background);
    }
    // When a symbol is given it is drawn and the text is ignored.
    if (symbol_) SymbolImages::paint(painter, bounds, symbol_, 12, color);
    else Text::draw(painter, bounds, text(), Text::Style{font, color, isRightToLeft(), false, Qt::AlignCenter});
}

NewsPopupLook newsPopupLook(const NewsCard& card) {
    const Language language = card.preferences.language;
    NewsPopupLook look;
    look.header = Texts::qtext(language, Texts::Popups::newsTitle);
    // Shown literally and bounded, whatever the service sent.
    look.title = kit::outsideText(QString::fromStdString(card.news.title), DesktopNews::titleLimit, false);
    look.summary = kit::outsideText(QString::fromStdString(card.news.summary), DesktopNews::summaryLimit, false);
    look.closeLabel = Texts::qtext(language, Texts::Popups::closeNotification);
    look.continueText = Texts::qtext(language, Texts::Popups::continueReading);
    look.continueLabel = Texts::qtext(language, Texts::Popups::continueAccessible);
    // The continue button depends only on whether the announcement has a full body.
    look.hasContinue = card.news.hasBody;
    look.rightToLeft = language.rightToLeft();
    return look;
}

NewsPopupView::NewsPopupView(NewsCard card, QWidget* parent)
    : QWidget(parent),
      card_(std::move(card)),
      look_(newsPopupLook(card_)),
      palette_(card_.preferences, Appearance::current().dark) {
    const Appearance appearance = Appearance::current();
    surface_ = {appearance.dark, appearance.reduceTransparency, PopupX11::compositing()};
    setLayoutDirection(look_.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The screen reader gets the whole announcement in one name, in the form "header: title.
    // summary".
    setAccessibleName(look_.header + QStringLiteral(": ") + look_.title + QStringLiteral(". ") + look_.summary);

    close_ = new CardButton(QString(), "xmark", this);
    close_->color = palette_.secondary;
    close_->setAccessibleName(look_.closeLabel);
    close_->setToolTip(look_.closeLabel);
    // An empty std::function would throw if called, so an unset callback turns the click into a
    // no-op.
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (card_.onClose) card_.onClose();
    });
    // Without a body, continue_ stays null; resizeEvent and paintEvent test that.
    if (look_.hasContinue) {
        continue_ = new CardButton(look_.continueText, nullptr, this);
        continue_->color = palette_.accent;
        continue_->background = palette_.card;
        continue_->font = WidgetFont::font(12, true);
        continue_->setAccessibleName(look_.continueLabel);
        connect(continue_, &QAbstractButton::clicked, this, [this] {
            if (card_.onContinue) card_.onContinue();
        });
    }
}

void NewsPopupView::resizeEvent(QResizeEvent*) {
    const QRectF content = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
    // The close rect is built at the top right and mirrored by side for right-to-left. For
    // example, on a 360 px card the content spans 16..344, so the button covers 318..344, and
    // mirrored 16 + 344 − 344 = 16, so it covers 16..42.
    const QRectF closeRect(content.right() - 26, content.top(), 26, 26);
    close_->setGeometry(side(closeRect, content, look_.rightToLeft).toRect());
    if (continue_) {
        // The continue button is one text line plus 10 px tall and spans the full content width
        // along the bottom.
        const double h = Text::lineHeight(continue_->font) + 10;
        continue_->setGeometry(QRectF(content.left(), content.bottom() - h, content.width(), h).toRect());
    }
}

void NewsPopupView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = look_.rightToLeft;
    // The surface call leaves the painter clipped to the rounded card, so everything below is cut
    // at the corners.
    paintNotificationSurface(painter, QRectF(rect()), palette_, surface_, rtl);
    const QRectF content = QRectF(rect()).adjusted(pad, pad, -pad, -pad);

    const QRectF header(content.left(), content.top(), content.width(), headerHeight);
    SymbolImages::paint(painter, side(QRectF(header.left(), header.top(), 16, headerHeight), header, rtl),
                        "megaphone.fill", 13, palette_.accent);
    // The header text starts 23 px from the leading edge, past the 16 px megaphone. It stops 33 px
    // short of the trailing edge to clear the 26 px close button.
    Text::draw(painter, side(QRectF(header.left() + 23, header.top(), header.width() - 23 - 33, headerHeight), header, rtl),
               look_.header,
               Text::Style{WidgetFont::font(11, true), palette_.accent, rtl, false, leadingEdge(rtl) | Qt::AlignVCenter});

    // The text block: title and summary as the service sent them, in their own direction.
    const QFont titleFont = WidgetFont::font(14, true);
    const QFont summaryFont = WidgetFont::font(12, false);
    // 10 px of inner inset on each side of the text block.
    const double textWidth = content.width() - 20;
    const QStringList titleLines = Text::lines(look_.title, titleFont, textWidth, 2);
    const QStringList summaryLines = Text::lines(look_.summary, summaryFont, textWidth, 3);
    // The 16 is 8 px of padding above and 8 below the text. For example, two 18 px title lines and
    // three 15 px summary lines give 16 + 36 + 8 + 45 = 105. The spacing is added only when there
    // is a summary.
    double blockHeight = 16 + titleLines.size() * Text::lineHeight(titleFont) +
                         (summaryLines.isEmpty() ? 0 : spacing + summaryLines.size() * Text::lineHeight(summaryFont));
    double bottomLimit = content.bottom() - (continue_ ? continue_->height() + spacing : 0);
    // The block is capped to the room between the header and the continue button. On a short card
    // this can go negative, which the max below turns into an empty block.
    blockHeight = std::min(blockHeight, bottomLimit - header.bottom() - spacing);
    const QRectF block(content.left(), header.bottom() + spacing, content.width(), std::max(0.0, blockHeight));
    QPainterPath shape;
    shape.addRoundedRect(block, 10, 10);
    painter.fillPath(shape, palette_.card);
    painter.save();
    // Text cut off by the height cap must not spill past the block. save and restore bring back
    // the rounded-card clip afterwards.
    painter.setClipRect(block);
    Text::Style titleStyle{titleFont, palette_.foreground, rtl, true, leadingEdge(rtl) | Qt::AlignTop, 2};
    const double titleHeight = titleLines.size() * Text::lineHeight(titleFont);
    Text::draw(painter, QRectF(block.left() + 10, block.top() + 8, textWidth, titleHeight), look_.title, titleStyle);
    Text::Style summaryStyle{summaryFont, palette_.secondary, rtl, true, leadingEdge(rtl) | Qt::AlignTop, 3};
    Text::draw(painter,
               QRectF(block.left() + 10, block.top() + 8 + titleHeight + spacing, textWidth,
                      summaryLines.size() * Text::lineHeight(summaryFont)),
               look_.summary, summaryStyle);
    painter.restore();
}

}  // namespace qv
