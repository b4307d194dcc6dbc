/*
 * Builds the calendar face model. make sets the colours and language and lays out the title row in
 * the large layout. It then splits the rest into two equal panes around a 1-point divider and
 * hands each pane to its CalendarParts function to fill in. The same file holds the shared label
 * helpers, the note colours, a day's accessibility text and the hit test for links.
 */
#include "NativeWidgetsUI/Calendar/NativeCalendarModel.h"

#include "NativeWidgetsUI/Calendar/CalendarParts.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {

namespace CalendarParts {

QString fixed(const char* persian, const char* english, bool fa) {
    // Persian strings go through PersianText::clean; English strings are used as given.
    return QString::fromStdString(fa ? PersianText::clean(persian) : std::string(english));
}

FaceLabel label(QString text, const FaceFont& font, const QColor& color, const QRectF& frame, Qt::Alignment alignment,
                bool rtl) {
    // Sets only the text, font, colour, frame, alignment and direction; callers set scaling, line
    // limits and similar fields afterwards.
    FaceLabel l;
    l.text = std::move(text);
    l.font = font;
    l.color = color;
    l.frame = frame;
    l.alignment = alignment;
    l.rtl = rtl;
    return l;
}

}  // namespace CalendarParts

QColor NativeCalendarModel::noteColor(const std::string& name, const QColor& accent) {
    if (name == "teal") return WidgetColors::color("#2D9390");
    if (name == "blue") return WidgetColors::color("#5085CE");
    if (name == "gold") return WidgetColors::color("#BA9447");
    if (name == "rose") return WidgetColors::color("#BF728B");
    if (name == "violet") return WidgetColors::color("#9275C5");
    // Any other name, the empty one included, falls back to the accent.
    return accent;
}

NativeCalendarModel NativeCalendarModel::make(const WidgetSnapshot& snapshot, const Options& options,
                                              const QSizeF& size) {
    const Preferences& p = snapshot.preferences;
    NativeCalendarModel m;
    m.colors = WidgetColors(p, options.dark);
    m.large = options.large;
    m.fa = p.language.isPersian();
    m.size = size;

    double bodyTop = 0;
    if (options.large) {
        // Title row: the title at the leading edge, the calendar symbol at the trailing one.
        const FaceFont font = FaceFont::face(p, 15, true);
        const double height = Text::lineHeight(font.font());
        const double symbol = 16;
        const QRectF row(0, 0, size.width(), height);
        // The symbol takes the trailing side: left in Persian, right in English. The text frame
        // loses the symbol's width plus 4 points there.
        const QRectF symbolFrame = m.fa ? QRectF(row.left(), row.top(), symbol, height)
                                        : QRectF(row.right() - symbol, row.top(), symbol, height);
        const QRectF textFrame = row.adjusted(m.fa ? symbol + 4 : 0, 0, m.fa ? 0 : -symbol - 4, 0);
        m.title = CalendarParts::label(CalendarParts::fixed("تقویم و یادآوری‌ها", "Calendar & reminders", m.fa), font,
                                       m.colors.foreground, textFrame,
                                       (m.fa ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, m.fa);
        m.titleSymbol = Symbol{"calendar", symbol, m.colors.accent, symbolFrame, SymbolImages::Weight::semibold};
        // The panes start 14 points below the title row; without a title row they start at the
        // top.
        bodyTop = height + 14;
    }

    // Reminders on the left and the month on the right in both languages, a hairline between.
    const double spacing = options.large ? 16 : 10;
    const double bodyHeight = std::max(0.0, size.height() - bodyTop);
    // Two spacings and the divider come out first. A 329-point face in the large layout gives (329
    // − 32 − 1) / 2 = 148, which puts the divider at x = 164 and the month pane from 181 to 329.
    const double paneWidth = std::max(0.0, (size.width() - 2 * spacing - 1) / 2);
    m.remindersPane = QRectF(0, bodyTop, paneWidth, bodyHeight);
    m.divider = QRectF(paneWidth + spacing, bodyTop, 1, bodyHeight);
    m.dividerColor = Colors::withOpacity(m.colors.foreground, 0.08);
    m.monthPane = QRectF(paneWidth + 2 * spacing + 1, bodyTop, paneWidth, bodyHeight);

    CalendarParts::remindersPane(m, snapshot, options, m.remindersPane);
    CalendarParts::monthPane(m, snapshot, options, m.monthPane);
    return m;
}

QString NativeCalendarModel::Day::accessibilityLabel() const {
    // Built on each call rather than stored.
    return QString::fromStdString(Dates::widget(date, language, "both"));
}

std::optional<std::string> NativeCalendarModel::link(const QPointF& point) const {
    // The first frame that contains the point wins, checked as reminder rows, then the more line,
    // then day cells. A point on none of these, such as the title or the divider, gives no link.
    for (const auto& row : rows)
        if (row.frame.contains(point)) return row.link;
    if (more && more->frame.contains(point)) return moreLink;
    for (const auto& day : days)
        if (day.frame.contains(point)) return day.link;
    return std::nullopt;
}

}  // namespace qv
