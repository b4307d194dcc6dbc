/*
 * Works out the calendar window's state without widgets: the displayed month, held as its first
 * instant, and a selected day that every move keeps inside it, tile height and arch visibility
 * from the window height, the grid's day tiles and the day's note rows. Days are compared through
 * IranianCalendar keys and outside checks rather than as raw instants. dayTiles indexes the grid's
 * days by key so that each note is matched in one pass, then gives each tile its colours,
 * opacities and spoken texts from today, the selection, Friday and month membership.
 */
#include "Taldorix/Calendar/CalendarWindowModel.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include <QStringList>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "Taldorix/Calendar/NoteTint.h"
#include "Taldorix/Texts/CalendarWindowTexts.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"

namespace qv {

using Texts::CalendarWindow;

CalendarWindowModel::CalendarWindowModel(Instant date)
    : month_(IranianCalendar::monthStart(date)), selected_(date) {}

void CalendarWindowModel::moveMonth(int months) {
    const CalendarSystem persian = IranianCalendar::persian();
    // The day of the month is read before the month moves. For example, a selected 31st moved into
    // a 30-day month gives min(30, 31) - 1 = 29 days after the start, which is the 30th. max(1, …)
    // keeps the offset at zero or more if the length comes back as 0.
    const int day = persian.date(selected_).day;
    month_ = IranianCalendar::moveMonth(month_, months);
    const int length = std::max(1, persian.daysInMonth(month_));
    selected_ = persian.addingDays(month_, std::min(length, day) - 1);
    // A clock change may shift the day's first instant; the grid compares days, not instants.
    if (IranianCalendar::outside(selected_, month_)) selected_ = month_;
}

void CalendarWindowModel::goToToday(Instant now) {
    // The exact instant is kept rather than the day's start; the grid and the note lookups compare
    // day keys.
    selected_ = now;
    month_ = IranianCalendar::monthStart(now);
}

void CalendarWindowModel::select(Instant date) {
    selected_ = date;
    // A day inside the displayed month leaves the month unchanged.
    if (IranianCalendar::outside(date, month_)) month_ = IranianCalendar::monthStart(date);
}

double CalendarWindowModel::dayHeight(double contentHeight) {
    // Examples: 740 gives 53.3; 600 gives 30, which is raised to 36; 900 gives 80, which is capped
    // at 64.
    return std::max(36.0, std::min(64.0, (contentHeight - 420) / 6));
}

bool CalendarWindowModel::showDecoration(double contentHeight) { return contentHeight >= 800; }

std::vector<CalendarNote> CalendarWindowModel::dayNotes(const CalendarNotes& notes, Instant selected) {
    // Notes are matched by their stored date string against the selected day's key.
    const std::string key = IranianCalendar::key(selected);
    std::vector<CalendarNote> day;
    for (const CalendarNote& note : notes.items)
        if (note.date == key) day.push_back(note);
    std::stable_sort(day.begin(), day.end(), [](const CalendarNote& a, const CalendarNote& b) {
        if (a.hour != b.hour) return a.hour < b.hour;
        if (a.minute != b.minute) return a.minute < b.minute;
        return a.id < b.id;
    });
    return day;
}

std::array<QString, 7> CalendarWindowModel::weekdayLabels(Language language) {
    std::array<QString, 7> labels;
    for (int i = 0; i < 7; ++i)
        labels[i] = Texts::qtext(language, static_cast<CalendarWindow>(static_cast<int>(CalendarWindow::saturday) + i));
    return labels;
}

CalendarNote CalendarWindowModel::newNote(Instant selected, std::string id) {
    // The title starts empty. The reminder fields are set explicitly, so the editor starts with
    // nothing sent and 15 minutes between repeats.
    CalendarNote note(std::move(id), IranianCalendar::key(selected), "");
    note.silent = false;
    note.hour = 9;
    note.minute = 0;
    note.repeatCount = 1;
    note.intervalMinutes = 15;
    note.sent = 0;
    note.lastSent.reset();
    return note;
}

std::vector<DayTile> dayTiles(const DayTileInputs& in, const CalendarNotes& notes) {
    const Palette& p = in.palette;
    const std::string todayKey = IranianCalendar::key(in.now);
    const std::string selectedKey = IranianCalendar::key(in.selected);
    const std::vector<Instant> dates = IranianCalendar::days(in.month);

    // Only the grid's days are looked up, so a long list of notes costs one pass.
    std::unordered_map<std::string, DayTile*> byKey;
    // tiles is sized once and never grows, so the pointers kept in byKey stay valid.
    std::vector<DayTile> tiles(dates.size());
    const CalendarSystem gregorian = IranianCalendar::gregorian();
    for (std::size_t i = 0; i < dates.size(); ++i) {
        DayTile& t = tiles[i];
        t.date = dates[i];
        t.key = IranianCalendar::key(t.date);
        byKey[t.key] = &t;
    }
    for (const CalendarNote& note : notes.items) {
        const auto found = byKey.find(note.date);
        if (found == byKey.end()) continue;
        DayTile& t = *found->second;
        // At most six colour marks are kept, but noteCount counts every note; for example, nine
        // notes give six marks and a count of 9.
        if (t.marks.size() < 6) t.marks.push_back(noteTint(note.color, p));
        ++t.noteCount;
    }

    for (DayTile& t : tiles) {
        t.jalali = QString::fromStdString(IranianCalendar::numeral(t.date, true, in.language));
        t.gregorian = QString::fromStdString(IranianCalendar::numeral(t.date, false, Language::persian));
        t.today = t.key == todayKey;
        t.past = t.key < todayKey;
        t.outside = IranianCalendar::outside(t.date, in.month);
        t.chosen = t.key == selectedKey;
        // Weekday 6 of the Gregorian system is treated as Friday, whose number is drawn in the
        // negative colour and announced as a holiday.
        t.friday = gregorian.weekday(t.date) == 6;
        // Today's tint is stronger than the selection's and wins when both apply. Today's number
        // stays in the foreground colour even on a Friday.
        t.fill = t.today    ? Colors::blended(p.card, p.accent, 0.22)
                 : t.chosen ? Colors::blended(p.card, p.accent, 0.08)
                            : p.card;
        t.number = t.today || !t.friday ? p.foreground : p.negative;
        t.numberOpacity = !t.today && t.past ? 0.48 : 1;
        // Today is always fully opaque; otherwise another month's day fades to 0.42, and that is
        // checked before a past day's 0.7.
        t.opacity = t.today ? 1 : t.outside ? 0.42 : t.past ? 0.7 : 1;
        t.border = t.today || t.chosen ? p.accent : p.border;
        t.borderWidth = t.today ? 2 : 1;
        t.spoken = Texts::qformat(in.language, CalendarWindow::dayLabel,
                                  {Dates::widget(t.date, in.language, "both"), std::to_string(t.noteCount)});
        QStringList detail;
        if (t.today) detail << Texts::qtext(in.language, CalendarWindow::dayToday);
        if (t.friday) detail << Texts::qtext(in.language, CalendarWindow::dayHoliday);
        if (t.outside) detail << Texts::qtext(in.language, CalendarWindow::dayOtherMonth);
        // Right-to-left languages join the details with the Arabic comma.
        t.spokenDetail = detail.join(in.language.rightToLeft() ? QStringLiteral("، ") : QStringLiteral(", "));
    }
    return tiles;
}

QString reminderLine(const CalendarNote& note, Language language) {
    char text[96];
    // The casts make every argument match %lld whatever the fields' own integer types are.
    // snprintf truncates at the buffer's size instead of writing past it. Hour 9, minute 5, one
    // sent of three gives 09:05 · 1/3.
    std::snprintf(text, sizeof text, "%02lld:%02lld \u00b7 %lld/%lld", static_cast<long long>(note.hour),
                  static_cast<long long>(note.minute), static_cast<long long>(note.sent),
                  static_cast<long long>(note.repeatCount));
    return QString::fromStdString(Texts::digits(language, text));
}

NoteRow noteRow(const CalendarNote& note, const Palette& palette, Language language, bool notesReadFailed) {
    NoteRow row;
    row.note = note;
    row.title = QString::fromStdString(note.title);
    // A silent note gets no reminder line, so the optional stays empty.
    if (!note.silent) row.reminder = reminderLine(note, language);
    row.link = !note.link.empty();
    row.place = !note.location.empty();
    row.tint = noteTint(note.color, palette);
    row.fill = Colors::blended(palette.card, row.tint, 0.04);
    row.deleteLabel = Texts::qtext(language, CalendarWindow::deleteNote) + QStringLiteral(" · ") + row.title;
    // The rows offer no editing while the notes could not be read.
    row.canEdit = !notesReadFailed;
    return row;
}

}  // namespace qv
