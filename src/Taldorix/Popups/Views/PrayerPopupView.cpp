/*
 * Builds the prayer banner's texts once, in the constructor, and then paints them with a palette
 * fixed at that moment. The banner has a rounded, bordered surface, a title row with a moon symbol
 * and the title, and below it a detail line with the city at the leading edge and the time at the
 * trailing edge. prayerPopupLook chooses the prayer's name by language and formats it into the
 * title. The view keeps that look for its layout direction, its accessible name and every paint.
 */
#include "Taldorix/Popups/Views/PrayerPopupView.h"

#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Popups/Views/PopupSurface.h"
#include "Taldorix/Texts/PopupsTexts.h"

namespace qv {
namespace {

// Capitalises by word. For example, "FAJR" becomes "Fajr", and "al-asr" becomes "Al-Asr" because
// '-' is neither a letter nor a number.
QString englishName(const std::string& name) {
    // Capitalised word by word: the first letter of each upper case, the rest lower case.
    QString out = QString::fromStdString(name).toLower();
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        start = !c.isLetterOrNumber();
    }
    return out;
}

}  // namespace

PrayerPopupLook prayerPopupLook(const PrayerCard& card) {
    const Language language = card.preferences.language;
    PrayerPopupLook look;
    look.rightToLeft = language.rightToLeft();
    const std::string& name = card.moment.name;
    QString shown;
    // In Persian only fajr, dhuhr and maghrib are translated. Any other name leaves shown empty,
    // and the title is formatted with an empty name.
    if (!language.isPersian()) shown = englishName(name);
    else if (name == "fajr") shown = Texts::qtext(language, Texts::Popups::fajr);
    else if (name == "dhuhr") shown = Texts::qtext(language, Texts::Popups::dhuhr);
    else if (name == "maghrib") shown = Texts::qtext(language, Texts::Popups::maghrib);
    look.title = Texts::qformat(language, Texts::Popups::prayerTitle, {shown});
    // When the city lookup fails, look.city stays empty. The accessible name still gets both ", "
    // separators.
    if (auto city = PrayerTimes::city(card.preferences.prayerCity))
        look.city = QString::fromStdString(language.isPersian() ? city->name : city->nameEN);
    look.time = QString::fromStdString(PrayerTimes::clock(card.moment.at, card.preferences.language));
    return look;
}

PrayerPopupView::PrayerPopupView(PrayerCard card, QWidget* parent)
    : QWidget(parent),
      card_(std::move(card)),
      look_(prayerPopupLook(card_)),
      palette_(card_.preferences, Appearance::current().dark) {
    setLayoutDirection(look_.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setAccessibleName(look_.title + QStringLiteral(", ") + look_.city + QStringLiteral(", ") + look_.time);
}

void PrayerPopupView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = look_.rightToLeft;
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, surfaceRadius, surfaceRadius);
    painter.fillPath(shape, palette_.background);
    QPainterPath border;
    // The border path is inset by half a pixel so the 1-pixel pen stays inside the fill. Its
    // radius shrinks by the same amount so the curves stay concentric.
    border.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), surfaceRadius - 0.5, surfaceRadius - 0.5);
    painter.setPen(QPen(palette_.border, 1));
    painter.drawPath(border);

    const QRectF content = bounds.adjusted(18, 18, -18, -18);
    const QFont titleFont = WidgetFont::font(16, true);
    const QFont cityFont = WidgetFont::font(13, false);
    const QFont timeFont = WidgetFont::font(18, true);
    const double titleHeight = Text::lineHeight(titleFont);
    const double detailHeight = Text::lineHeight(timeFont);
    // Centres the block of title, 8 gap and detail line within the content. For example, content
    // 60 tall with a title of 20 and a detail of 22 gives top = content.top() + (60 − 50) / 2 =
    // +5. A taller block clamps the offset to 0.
    const double top = content.top() + std::max(0.0, (content.height() - titleHeight - 8 - detailHeight) / 2);
    const QRectF titleRow(content.left(), top, content.width(), titleHeight);
    // The symbol gets an 18-wide slot. The title starts 26 in, which leaves an 8 gap.
    SymbolImages::paint(painter, side(QRectF(titleRow.left(), titleRow.top(), 18, titleHeight), titleRow, rtl),
                        "moon.stars.fill", 14, palette_.accent);
    Text::draw(painter, side(QRectF(titleRow.left() + 26, titleRow.top(), titleRow.width() - 26, titleHeight), titleRow, rtl),
               look_.title, Text::Style{titleFont, palette_.foreground, rtl, false, leadingEdge(rtl) | Qt::AlignVCenter});

    // City and time share one rectangle and differ only by alignment: leading for the city,
    // trailing for the time.
    const QRectF detail(content.left(), titleRow.bottom() + 8, content.width(), detailHeight);
    Text::draw(painter, detail, look_.city,
               Text::Style{cityFont, palette_.secondary, rtl, false, leadingEdge(rtl) | Qt::AlignVCenter});
    Text::Style timeStyle{timeFont, palette_.secondary, rtl, false, trailingEdge(rtl) | Qt::AlignVCenter};
    Text::draw(painter, detail, look_.time, timeStyle);
}

}  // namespace qv
