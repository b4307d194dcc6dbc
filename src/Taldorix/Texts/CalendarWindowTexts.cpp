/*
 * Holds the Persian and English texts of the calendar window's keys in one constant table, with a
 * compile-time completeness check. entry returns the row of a key.
 */
#include "Taldorix/Texts/CalendarWindowTexts.h"

namespace qv::Texts {
namespace {

// The weekday rows start on Saturday, and the Persian ones are single-letter abbreviations.
// dayLabel takes the day in {0} and the note count in {1}.
constexpr Table<CalendarWindow> table{{
    {CalendarWindow::headerTitle, "تقویم و یادداشت\u200cهای شما", "Your calendar & notes"},
    {CalendarWindow::widgetButton, "ویجت تقویم", "Calendar widget"},
    {CalendarWindow::notesHeading, "یادداشت\u200cهای این روز", "Notes for this day"},
    {CalendarWindow::emptyTitle, "روزی برای برنامه\u200cهای شما", "A day for your plans"},
    {CalendarWindow::emptyDetail, "یک یادداشت یا یادآوری برای این روز اضافه کنید.", "Add a note or reminder for this day."},
    {CalendarWindow::newNote, "یادداشت یا یادآوری تازه", "New note or reminder"},
    {CalendarWindow::goToToday, "بازگشت به امروز", "Go to today"},
    {CalendarWindow::archCaption, "هر روز، فرصتی تازه", "Every day, a fresh possibility"},
    {CalendarWindow::editNote, "ویرایش یادداشت", "Edit note"},
    {CalendarWindow::openDetails, "باز کردن جزئیات", "Open details"},
    {CalendarWindow::deleteNote, "حذف یادداشت", "Delete note"},
    {CalendarWindow::dayLabel, "{0} · {1} یادداشت", "{0} · {1} notes"},
    {CalendarWindow::saturday, "ش", "Sat"},
    {CalendarWindow::sunday, "ی", "Sun"},
    {CalendarWindow::monday, "د", "Mon"},
    {CalendarWindow::tuesday, "س", "Tue"},
    {CalendarWindow::wednesday, "چ", "Wed"},
    {CalendarWindow::thursday, "پ", "Thu"},
    {CalendarWindow::friday, "ج", "Fri"},
    {CalendarWindow::dayToday, "امروز", "Today"},
    {CalendarWindow::dayHoliday, "تعطیل", "Holiday"},
    {CalendarWindow::dayOtherMonth, "روزی از ماه دیگر", "A day of another month"},
}};
// The check requires a row for each key, in key order, with both languages filled.
static_assert(complete(table), "every CalendarWindow key needs its row, in key order, with both languages");

}  // namespace

// Looks up the row for the key through entryOf.
Entry entry(CalendarWindow key) { return entryOf(table, key); }

}  // namespace qv::Texts
