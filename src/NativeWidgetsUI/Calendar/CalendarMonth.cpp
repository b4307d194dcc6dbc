/*
 * Lays out the month pane of the calendar model: the month title, seven weekday letters and a grid
 * of day cells, each with its frame, colours and opacity worked out. gridDays supplies the days to
 * show, already cut to whole weeks that end with the last week of the month. monthPane then walks
 * those days in order and places day i in column i % 7 and row i / 7. Columns are counted from the
 * right edge, so index 0 is the rightmost in both languages.
 */
#include <algorithm>
#include <set>
#include <string_view>

#include "NativeWidgetsUI/Calendar/CalendarParts.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv::CalendarParts {
namespace {

// Index 0 fills the rightmost column, and the label at index 6 is drawn in the negative colour.
constexpr std::array<const char*, 7> kPersianWeekdays = {"ش", "ی", "د", "س", "چ", "پ", "ج"};
constexpr std::array<const char*, 7> kEnglishWeekdays = {"S", "S", "M", "T", "W", "T", "F"};
// Points between neighbouring columns; seven columns leave six gaps.
constexpr double kColumnGap = 2;

// A day of the month as text: the numbers 1 to 31 in either digits, made once.
const QString& dayNumber(int day, bool persianDigits) {
    // Built on the first call as a function-local static, for 0 to 31: row 0 holds plain digits
    // and row 1 holds the same numbers passed through PersianText::digits.
    static const auto table = [] {
        std::array<std::array<QString, 32>, 2> t;
        for (int n = 0; n < 32; ++n) {
            t[0][std::size_t(n)] = QString::number(n);
            t[1][std::size_t(n)] = QString::fromStdString(PersianText::digits(std::to_string(n)));
        }
        return t;
    }();
    // Out-of-range days are clamped, so 0 or less gives the entry for 0 and 40 gives the entry for
    // 31.
    return table[persianDigits ? 1 : 0][std::size_t(std::clamp(day, 0, 31))];
}

// One grid cell's instant together with its Jalali and Gregorian dates, read once so the loop in
// monthPane need not convert again.
struct GridDay {
    Instant at;
    CalendarSystem::Date jalali;
    CalendarSystem::Date gregorian;
};

// The six weeks around the month, ending with the last week that holds a day of the month
// (5 or 6 rows; 4 would need a month of 28 days). The dates are read once per day.
std::vector<GridDay> gridDays(Instant date, const CalendarSystem::Date& month) {
    const auto persian = IranianCalendar::persian();
    const auto gregorian = IranianCalendar::gregorian();
    std::vector<GridDay> days;
    for (Instant d : IranianCalendar::days(date)) days.push_back({d, persian.date(d), gregorian.date(d)});
    // Walks back from the end to the last day in the shown Jalali month and cuts the list after
    // that day's week. For example, if that day is at index 33 (row 4), the list is resized to 7 ×
    // 5 = 35. When no day matches, nothing is cut.
    for (std::size_t k = days.size(); k-- > 0;) {
        if (days[k].jalali.year == month.year && days[k].jalali.month == month.month) {
            days.resize(7 * (k / 7 + 1));
            break;
        }
    }
    return days;
}

}  // namespace

void monthPane(NativeCalendarModel& m, const WidgetSnapshot& snapshot, const NativeCalendarModel::Options& o,
               const QRectF& pane) {
    const Preferences& p = snapshot.preferences;
    const bool large = o.large, fa = m.fa;
    const double spacing = large ? 9 : 5;

    const FaceFont titleFont = FaceFont::face(p, large ? 16 : 14, true);
    m.monthTitle = label(QString::fromStdString(IranianCalendar::title(o.date, p.language)), titleFont,
                         m.colors.foreground,
                         QRectF(pane.left(), pane.top(), pane.width(), Text::lineHeight(titleFont.font())),
                         Qt::AlignCenter, fa);
    m.monthTitle.minimumScale = 0.7;

    // Seven columns, Saturday rightmost in both languages.
    const double column = std::max(0.0, (pane.width() - 6 * kColumnGap) / 7);
    auto columnFrame = [&](int index, double top, double height) {
        // Index 0 ends at the pane's right edge, and each step left moves one column and one gap.
        // With 18.3-point columns, index 1 spans x = right − 38.6 to right − 20.3.
        return QRectF(pane.right() - (index + 1) * column - index * kColumnGap, top, column, height);
    };
    const double rowGap = large ? 5 : 2;
    const FaceFont weekdayFont = FaceFont::face(p, large ? 10 : 9, false);
    const double weekdayHeight = Text::lineHeight(weekdayFont.font());
    const double gridTop = m.monthTitle.frame.bottom() + spacing;
    for (int i = 0; i < 7; ++i)
        m.weekdays[std::size_t(i)] =
            label(QString::fromUtf8(fa ? kPersianWeekdays[std::size_t(i)] : kEnglishWeekdays[std::size_t(i)]),
                  weekdayFont, i == 6 ? m.colors.negative : m.colors.secondary,
                  columnFrame(i, gridTop, weekdayHeight), Qt::AlignCenter, fa);

    // The shown month is the Jalali month of o.date; grid days that fall outside it are marked
    // outside.
    const CalendarSystem::Date month = IranianCalendar::persian().date(o.date);
    const std::vector<GridDay> days = gridDays(o.date, month);
    m.gridRows = int(days.size() / 7);
    // In the small layout, rows shrink when the grid has six weeks: 35 days or fewer give 14
    // points, 42 give 12. The large layout always uses 30.
    const double dayHeight = large ? 30 : days.size() < 36 ? 14 : 12;
    const std::string todayKey = IranianCalendar::key(o.date);
    const double numeralSize = large ? 13 : 11;
    // Most days have no reminder: only those that do are asked for theirs.
    std::set<std::string_view> reminderDays;
    // The set holds views into the snapshot's reminder dates, so it is valid only while snapshot
    // lives; each day is matched against it by its key string.
    for (const auto& r : snapshot.reminders) reminderDays.insert(r.date);
    double bottom = gridTop + weekdayHeight;
    for (std::size_t i = 0; i < days.size(); ++i) {
        NativeCalendarModel::Day day;
        const Instant d = days[i].at;
        const std::string key = IranianCalendar::key(d);
        day.date = d;
        day.today = key == todayKey;
        day.outside = days[i].jalali.year != month.year || days[i].jalali.month != month.month;
        // Saturday-first weeks: the seventh column is Friday.
        day.friday = i % 7 == 6;
        // Past is decided by comparing key strings, not instants.
        day.past = key < todayKey;
        // Each row sits below the weekday line and a row gap, and takes dayHeight + rowGap. For
        // example, in the small layout day 9 is row 1, column 2, with top = gridTop +
        // weekdayHeight + 2 + 16.
        day.frame = columnFrame(int(i % 7), gridTop + weekdayHeight + rowGap + double(i / 7) * (dayHeight + rowGap),
                                dayHeight);
        // Keeps the bottom of the last cell laid out; the Gregorian date line in the large layout
        // is placed from it.
        bottom = day.frame.bottom();
        const QColor ink = day.today ? QColor(Qt::white) : day.friday ? m.colors.negative : m.colors.foreground;
        day.fill = day.today ? m.colors.accent : QColor(Qt::transparent);
        day.cornerRadius = large ? 8 : 4;
        // Today stays fully opaque, days of other months fade to 0.15, and earlier days of this
        // month fade to 0.8.
        day.opacity = day.today ? 1 : day.outside ? 0.15 : day.past ? 0.8 : 1;

        // Numeral, the Gregorian numeral (large), then up to three reminder dots, centred.
        const std::vector<WidgetReminder> reminders =
            reminderDays.count(key) ? snapshot.remindersOn(d) : std::vector<WidgetReminder>{};
        const double gregorianSize = 6;
        // Height of the stacked content, used to centre it: the numeral and a 1-point gap, then
        // the Gregorian numeral and its gap in the large layout, then 2 points of dots. In the
        // large layout this is 13 + 1 + 7 + 2 = 23, so in a 30-point cell the numeral starts 11.5
        // points above the centre.
        const double content = numeralSize + 1 + (large ? gregorianSize + 1 : 0) + 2;
        double y = day.frame.center().y() - content / 2;
        day.jalali = label(dayNumber(days[i].jalali.day, fa),
                           FaceFont::face(p, numeralSize, day.today), ink,
                           QRectF(day.frame.left() + 1, y, day.frame.width() - 2, numeralSize), Qt::AlignCenter,
                           false);
        // Two digits of a narrow column shrink a little rather than touch their neighbours.
        day.jalali.minimumScale = 0.7;
        day.jalali.tabularDigits = true;
        day.jalali.centreInk = true;
        y += numeralSize + 1;
        if (large) {
            FaceLabel g = label(dayNumber(days[i].gregorian.day, false),
                                FaceFont::system(gregorianSize), Colors::withOpacity(ink, 0.6),
                                QRectF(day.frame.left(), y, day.frame.width(), gregorianSize), Qt::AlignCenter, false);
            g.centreInk = true;
            g.tabularDigits = true;
            day.gregorian = g;
            y += gregorianSize + 1;
        }
        // Dots are 2 points wide with 1-point gaps, so three dots span 3·2 + 2 = 8 points. They
        // start 4 points left of the centre, each one 3 points after the last.
        const std::size_t dots = std::min<std::size_t>(3, reminders.size());
        const double dotsWidth = double(dots) * 2 + double(dots > 0 ? dots - 1 : 0);
        for (std::size_t k = 0; k < dots; ++k) {
            day.dotFrames.emplace_back(day.frame.center().x() - dotsWidth / 2 + double(k) * 3, y, 2, 2);
            // On today's accent fill the dots are white; elsewhere each dot takes its reminder's
            // note colour.
            day.dots.push_back(day.today ? QColor(Qt::white)
                                         : NativeCalendarModel::noteColor(reminders[k].color, m.colors.accent));
        }
        day.link = NativeWidgetLinks::calendar(d);
        day.language = p.language;
        m.days.push_back(std::move(day));
    }

    if (large) {
        const FaceFont font = FaceFont::system(9, 500);
        // The Gregorian date of o.date in English, centred below the grid at the last cell's
        // bottom plus the spacing.
        m.gregorianDate = label(QString::fromStdString(Dates::display(o.date, Language::english, "gregorian", false)), font,
                                m.colors.secondary,
                                QRectF(pane.left(), bottom + spacing, pane.width(), Text::lineHeight(font.font())),
                                Qt::AlignCenter, false);
    }
}

}  // namespace qv::CalendarParts
