#pragma once

// What the calendar window shows, worked out without widgets: the displayed month and the
// selected day (kept in the same Jalali month by every move), the layout values that follow
// the window's height, the 42 day tiles of the month grid, and the rows of the day's notes.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QString>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"

namespace qv {

class CalendarWindowModel {
public:
    // The month that holds `date`, with `date` selected.
    explicit CalendarWindowModel(Instant date);

    Instant month() const { return month_; }
    Instant selected() const { return selected_; }

    // Steps the month; the day of the month carries over, clamped to the new month's length.
    void moveMonth(int months);
    void goToToday(Instant now);
    // A tapped day; one outside the displayed month brings its own month.
    void select(Instant date);

    // The height of a day tile for the window's content height: (h - 420) / 6 within 36...64.
    static double dayHeight(double contentHeight);
    // The arch under the calendar shows from 800 high.
    static bool showDecoration(double contentHeight);

    // The notes of the selected day by hour, minute and id; equal ones keep their stored order.
    static std::vector<CalendarNote> dayNotes(const CalendarNotes& notes, Instant selected);
    // Saturday first.
    static std::array<QString, 7> weekdayLabels(Language language);
    // What the new-note button hands to the editor: the selected day at 09:00, one reminder.
    static CalendarNote newNote(Instant selected, std::string id);

private:
    Instant month_;
    Instant selected_;
};

// One cell of the month grid, everything it draws and says.
struct DayTile {
    Instant date;
    std::string key;
    QString jalali;     // the Jalali day of the month (Persian digits in Persian)
    QString gregorian;  // the Gregorian day of the month, ASCII digits
    bool today = false;
    bool past = false;
    bool outside = false;
    bool chosen = false;
    bool friday = false;
    QColor fill;
    QColor number;          // the Jalali number's colour (today: the foreground)
    double numberOpacity;   // 0.48 for a past day that is not today
    double opacity;         // the whole cell
    QColor border;
    double borderWidth;
    std::vector<QColor> marks;  // the first six notes' colours, stored order
    int noteCount = 0;
    QString spoken;
    QString spokenDetail;  // today, holiday, another month's day: what only colours show

    bool operator==(const DayTile&) const = default;
};

struct DayTileInputs {
    Instant month;
    Instant selected;
    Instant now;
    Palette palette;
    Language language;
};

// The 42 tiles of the grid, Saturday-first rows.
std::vector<DayTile> dayTiles(const DayTileInputs& inputs, const CalendarNotes& notes);

// One row of the day's notes: the delete button and the note card.
struct NoteRow {
    CalendarNote note;
    QString title;                   // as stored; drawn as plain text
    std::optional<QString> reminder;  // "09:05 · 1/3"; none for a silent note
    bool link = false;
    bool place = false;
    QColor tint;
    QColor fill;  // the card colour tinted by the note's colour
    QString deleteLabel;  // "Delete note · <title>"
    bool canEdit = false;  // the delete button and the Edit item

    bool operator==(const NoteRow&) const = default;
};

// "%02d:%02d · %d/%d" of hour, minute, delivered and total; Persian digits in Persian.
QString reminderLine(const CalendarNote& note, Language language);
NoteRow noteRow(const CalendarNote& note, const Palette& palette, Language language, bool notesReadFailed);

}  // namespace qv
