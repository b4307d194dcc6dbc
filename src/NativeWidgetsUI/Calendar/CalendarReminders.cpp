/*
 * Lays out the reminders pane from the reminders of o.date. The pane has a header with the word
 * for today and a count capsule, then either an empty state or as many reminder rows as fit, and
 * finally a line counting those left out. In Persian the capsule, the dots and the text alignment
 * all move to the opposite side. Layout runs top to bottom on a running y, and the empty case
 * returns early, leaving the rows and the more line unset.
 */
#include <cstdio>

#include "NativeWidgetsUI/Calendar/CalendarParts.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv::CalendarParts {
namespace {

// Decimal text of n, with Persian digits when fa is set.
QString number(long long n, bool fa) {
    const std::string text = std::to_string(n);
    return QString::fromStdString(fa ? PersianText::digits(text) : text);
}

// Silent reminders show a fixed word instead of a time. Others show two-digit hours and minutes,
// so 9 and 5 give 09:05.
QString time(const WidgetReminder& r, bool fa) {
    if (r.silent) return fixed("یادداشت", "Note", fa);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", int(r.hour), int(r.minute));
    return QString::fromStdString(fa ? PersianText::digits(text) : std::string(text));
}

}  // namespace

void remindersPane(NativeCalendarModel& m, const WidgetSnapshot& snapshot, const NativeCalendarModel::Options& o,
                   const QRectF& pane) {
    const Preferences& p = snapshot.preferences;
    const bool large = o.large, fa = m.fa;
    const auto leading = fa ? Qt::AlignRight : Qt::AlignLeft;
    const std::vector<WidgetReminder> today = snapshot.remindersOn(o.date);

    // The medium layout draws a faint tile behind the pane and insets its content by 9 points; the
    // large layout draws no tile and uses the pane as it is.
    m.paneFill = large ? QColor(Qt::transparent) : Colors::withOpacity(m.colors.foreground, 0.055);
    m.paneRadius = 12;
    const QRectF inner = large ? pane : pane.adjusted(9, 9, -9, -9);
    const double spacing = large ? 11 : 6;

    // Header: "Today" at the leading edge, the count badge at the trailing one.
    const FaceFont headerFont = FaceFont::face(p, large ? 13 : 10, true);
    const FaceFont countFont = FaceFont::face(p, 10, true);
    const QString countText = number(static_cast<long long>(today.size()), fa);
    // The capsule hugs the count, with 6 points of padding on each side and 2 above and below the
    // line.
    const double capsuleWidth = Text::width(countText, countFont.font()) + 12;
    const double capsuleHeight = Text::lineHeight(countFont.font()) + 4;
    const double headerHeight = std::max(Text::lineHeight(headerFont.font()), capsuleHeight);
    const QRectF header(inner.left(), inner.top(), inner.width(), headerHeight);
    // Persian puts the capsule at the left edge and English at the right. The header text gives up
    // the capsule's width plus 5 points on that side.
    m.countCapsule = QRectF(fa ? header.left() : header.right() - capsuleWidth,
                            header.center().y() - capsuleHeight / 2, capsuleWidth, capsuleHeight);
    m.countFill = Colors::withOpacity(m.colors.accent, 0.1);
    m.count = label(countText, countFont, m.colors.accent, m.countCapsule, Qt::AlignCenter, fa);
    const QRectF headerText = header.adjusted(fa ? capsuleWidth + 5 : 0, 0, fa ? 0 : -capsuleWidth - 5, 0);
    m.today = label(fixed("امروز", "Today", fa), headerFont, m.colors.foreground, headerText, leading | Qt::AlignVCenter,
                    fa);

    double y = header.bottom() + spacing;
    if (today.empty()) {
        // The empty state fills the rest of the pane, its content centred.
        const QRectF rest(inner.left(), y, inner.width(), std::max(0.0, inner.bottom() - y));
        const double symbolSize = large ? 26 : 17;
        const FaceFont textFont = FaceFont::face(p, large ? 11 : 9, false);
        const QString text = snapshot.notesUnavailable
                                 ? fixed("یادداشت‌ها در دسترس نیستند", "Notes unavailable", fa)
                                 : fixed("امروز یادآوری ندارید", "No reminders today", fa);
        // The text takes between one and three lines. The whole block of symbol, gap and text is
        // centred vertically in the space left below the header.
        const int lines = std::max<int>(1, int(Text::lines(text, textFont.font(), rest.width(), 3).size()));
        const double textHeight = lines * Text::lineHeight(textFont.font());
        const double gap = large ? 10 : 5;
        const double top = rest.center().y() - (symbolSize + gap + textHeight) / 2;
        m.emptySymbol = NativeCalendarModel::Symbol{
            snapshot.notesUnavailable ? "exclamationmark.circle" : "checkmark.circle", symbolSize,
            Colors::withOpacity(m.colors.accent, 0.7),
            QRectF(rest.center().x() - symbolSize / 2, top, symbolSize, symbolSize), SymbolImages::Weight::light};
        FaceLabel empty = label(text, textFont, m.colors.secondary,
                                QRectF(rest.left(), top + symbolSize + gap, rest.width(), textHeight),
                                Qt::AlignHCenter | Qt::AlignTop, fa);
        empty.maxLines = 3;
        m.emptyText = empty;
        // Returning here leaves no rows and no more line, so nothing else in this pane is painted
        // or hit-tested.
        return;
    }

    // At most five rows (two in the medium layout); fewer when long titles would run out of the
    // pane, the more line then counting what is not shown.
    const std::size_t limit = large ? 5 : 2;
    const FaceFont titleFont = FaceFont::face(p, large ? 12 : 10, true);
    const FaceFont timeFont = FaceFont::face(p, large ? 10 : 8, false);
    const FaceFont moreFont = FaceFont::face(p, 9, false);
    const double moreHeight = Text::lineHeight(moreFont.font());
    // The 7-point dot and a 6-point gap sit on the leading side. In English the text starts 13
    // points in; in Persian it starts at the left edge and the dot sits at the right. Either way
    // the text is 13 points narrower than the pane.
    const double textLeft = fa ? inner.left() : inner.left() + 7 + 6;
    const double textWidth = inner.width() - 7 - 6;
    for (std::size_t i = 0; i < today.size() && i < limit; ++i) {
        const WidgetReminder& r = today[i];
        NativeCalendarModel::Row row;
        row.id = r.id;
        row.link = NativeWidgetLinks::note(r.id);

        // The title is text from the user: plain, at most two lines (one in the medium layout).
        const QString title = Text::plain(r.title);
        const int maxLines = large ? 2 : 1;
        // A blank or short title still takes one line. Each row is therefore at least a title line
        // plus a time line tall, and never less than 12 points.
        const int lines = std::max<int>(1, int(Text::lines(title, titleFont.font(), textWidth, maxLines).size()));
        const double titleHeight = lines * Text::lineHeight(titleFont.font());
        const double timeHeight = Text::lineHeight(timeFont.font());
        const double height = std::max(12.0, titleHeight + 3 + timeHeight);
        const bool moreAfter = today.size() > i + 1;
        // The first row is always placed. A later row ends the loop when its bottom would pass the
        // inner bottom by more than half a point, counting room for the more line if reminders
        // remain after it. For example, with bottom 150, y 110, height 28, spacing 6 and more 11,
        // the total is 155 > 150.5, so the row is dropped.
        if (i > 0 && y + height + (moreAfter ? spacing + moreHeight : 0) > inner.bottom() + 0.5) break;

        const QColor colour = NativeCalendarModel::noteColor(r.color, m.colors.accent);
        row.dotColor = colour;
        row.dotFilled = r.completed;
        // The dot starts 5 points below the row's top, on the leading side.
        row.dot = QRectF(fa ? inner.right() - 7 : inner.left(), y + 5, 7, 7);
        row.title = label(title, titleFont, r.completed ? m.colors.secondary : m.colors.foreground,
                          QRectF(textLeft, y, textWidth, titleHeight), leading | Qt::AlignTop, fa);
        row.title.maxLines = maxLines;
        row.title.naturalDirection = true;
        row.title.struck = r.completed;
        row.time = label(time(r, fa), timeFont, m.colors.secondary,
                         QRectF(textLeft, y + titleHeight + 3, textWidth, timeHeight), leading | Qt::AlignTop, fa);
        row.frame = QRectF(inner.left(), y, inner.width(), height);
        // Reads as the title followed by the time, or by the fixed note word.
        row.accessibilityLabel = title + QStringLiteral(", ") + row.time.text;
        m.rows.push_back(row);
        y += height + spacing;
    }
    // Counts every reminder not shown, whether cut by the limit or by height; for example, 7
    // reminders with 3 rows gives +4.
    if (today.size() > m.rows.size()) {
        const QString rest = number(static_cast<long long>(today.size() - m.rows.size()), fa);
        const QString text = fa ? QStringLiteral("+") + rest + fixed(" مورد دیگر", "", true)
                                : QStringLiteral("+") + rest + QStringLiteral(" more");
        m.more = label(text, moreFont, m.colors.accent, QRectF(inner.left(), y, inner.width(), moreHeight),
                       leading | Qt::AlignVCenter, fa);
        // The more line links to the calendar at o.date.
        m.moreLink = NativeWidgetLinks::calendar(o.date);
    }
}

}  // namespace qv::CalendarParts
