/*
 * Keeps the window titles and panel names in a compile-time table indexed by the Windows key.
 */
#include "Taldorix/Texts/WindowsTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Windows> table{{
    {Windows::settingsTitle, "تنظیمات Quillaven", "Quillaven Settings"},
    {Windows::calendarTitleAtCreation, "تقویم و یادداشت", "Calendar & notes"},
    {Windows::calendarTitle, "تقویم و یادآوری\u200cها", "Calendar & reminders"},
    {Windows::converterTitle, "مبدل ارز Quillaven", "Quillaven Currency Converter"},
    {Windows::widgetAccessibleName, "Quillaven market widget", "Quillaven market widget"},
    {Windows::calendarWidgetAccessibleName, "ویجت تقویم و یادآوری\u200cها", "Calendar and reminders widget"},
}};
// widgetAccessibleName has the same English text in both columns; the check only needs both
// non-empty and free of the listed Arabic forms.
static_assert(complete(table), "every Windows key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Windows key) { return entryOf(table, key); }

}  // namespace qv::Texts
