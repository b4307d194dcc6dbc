/*
 * Gives the desktop calendar's three texts, each in Persian and English, through entry from a
 * table checked at compile time.
 */
#include "Taldorix/Texts/DesktopCalendarTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<DesktopCalendar> table{{
    {DesktopCalendar::title, "تقویم Quillaven", "Quillaven Calendar"},
    {DesktopCalendar::hideHelp, "پنهان کردن ویجت تقویم", "Hide calendar widget"},
    {DesktopCalendar::addHelp, "افزودن یادآوری", "Add reminder"},
}};
// Three keys precede count, and the table holds three rows in that order.
static_assert(complete(table), "every DesktopCalendar key needs its row, in key order, with both languages");

}  // namespace

Entry entry(DesktopCalendar key) { return entryOf(table, key); }

}  // namespace qv::Texts
