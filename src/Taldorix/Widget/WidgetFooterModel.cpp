/*
 * Works out the footer's model from a WidgetFooterInput. The busy face is a centred status line
 * over a thin progress bar, and make returns early with the idle fields left at their defaults.
 * The idle face puts the source at the leading edge, the halo and dot 7 points after it and the
 * date at the trailing edge. dateText keeps the last formatted date per thread and reformats only
 * when the second, language or calendar changes.
 */
#include "Taldorix/Widget/WidgetFooterModel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Taldorix/Texts/WidgetTexts.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/PriceText.h"
#include "WidgetCore/SourceBrand.h"

namespace qv {
namespace {

// The footer's date, formatted once a second at most: the face is rebuilt up to 25 times a
// second while cards move, and the date never shows less than a second.
QString dateText(Instant now, Language language, const std::string& calendar) {
    // second starts at -1, so a first call at any non-negative time formats.
    struct Last {
        double second = -1;
        Language language;
        std::string calendar;
        QString text;
    };
    thread_local Last last;
    // The whole second is formatted, not `now`, so 100.2 and 100.9 share one cached text.
    const double second = std::floor(now.unix());
    if (second != last.second || language != last.language || calendar != last.calendar) {
        last.text = QString::fromStdString(Dates::widget(Instant{second}, language, calendar));
        last.second = second;
        last.language = language;
        last.calendar = calendar;
    }
    return last.text;
}

}  // namespace

WidgetFooterModel WidgetFooterModel::make(const WidgetFooterInput& in, const QSizeF& size) {
    const Preferences& p = in.preferences;
    WidgetFooterModel m;
    m.size = size;
    m.busy = in.update.busy();
    m.accent = in.palette.accent;
    m.secondary = in.palette.secondary;
    const double w = size.width(), h = size.height();

    if (m.busy) {
        m.font = FaceFont::face(p, 9, false);
        // Words in the saved language, the number in the widget's.
        QString detail = in.update.phase == UpdatePhase::checking
                             ? Texts::qtext(in.storeLanguage, Texts::Widget::checking)
                             : QString::fromStdString(PriceText::format(double(in.update.percent), p.language)) +
                                   QStringLiteral("%");
        m.busyText = Texts::qtext(in.storeLanguage, Texts::Widget::update) + QStringLiteral(" · ") + detail;
        // The bar clamps while the text does not: 150 shows "150%" over a full bar.
        m.progress = std::clamp(in.update.percent / 100.0, 0.0, 1.0);
        m.track = Colors::withOpacity(in.palette.secondary, 0.2);
        // Text over a bar 4 high squeezed to 0.4 of it, 2 apart, centred as a stack.
        const double line = Text::lineHeight(m.font.font()), bar = 4;
        const double top = (h - (line + 2 + bar)) / 2;
        m.busyTextFrame = QRectF(0, top, w, line);
        m.barFrame = QRectF(0, top + line + 2 + bar * 0.3, w, bar * 0.4);
        return m;
    }

    m.font = FaceFont::face(p, p.compact ? 9 : 11, false);
    const QFont font = m.font.font();
    m.source = QString::fromStdString(SourceBrand::display(p.source));
    // The source is capped at the footer's width.
    const double sourceWidth = std::min(Text::width(m.source, font), w);
    m.sourceFrame = QRectF(0, 0, sourceWidth, h);
    // A 10-point halo is centred vertically, and the dot is inset 3 points, leaving it 4 × 4.
    m.haloFrame = QRectF(sourceWidth + 7, (h - 10) / 2, 10, 10);
    m.dotFrame = m.haloFrame.adjusted(3, 3, -3, -3);
    m.dotColor = in.connected ? in.palette.positive : in.palette.secondary;
    m.haloColor = Colors::withOpacity(m.dotColor, 0.1);
    m.dotLabel = QString::fromStdString(in.status);
    m.date = dateText(in.now, p.language, p.calendar);
    // Example: w 200, source 60: halo 67 to 77, room 200 − 77 − 7 = 116. The date is right-aligned
    // and clipped to that room, never below zero.
    const double room = std::max(w - m.haloFrame.right() - 7, 0.0);
    const double dateWidth = std::min(Text::width(m.date, font), room);
    m.dateFrame = QRectF(w - dateWidth, 0, dateWidth, h);
    m.dateHelp = Texts::qtext(in.storeLanguage, Texts::Widget::calendarNotes);
    return m;
}

}  // namespace qv
