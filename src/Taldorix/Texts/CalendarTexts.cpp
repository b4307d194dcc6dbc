/*
 * Holds the Persian and English texts of the Calendar keys in one constant table, with a
 * compile-time check of its shape. Callers reach a row through entry, and placeholders such as {0}
 * and {1} are filled by the caller's formatting.
 */
#include "Taldorix/Texts/CalendarTexts.h"

namespace qv::Texts {
namespace {

// One row per key, holding the key, the Persian text and the English text. Rows follow the enum's
// order, and a text may run over two source lines, as passedTime does.
constexpr Table<Calendar> table{{
    {Calendar::editorTitle, "یادداشت این روز", "Day note"},
    {Calendar::datePickerLabel, "تاریخ یادداشت", "Note date"},
    {Calendar::titlePlaceholder, "عنوان", "Title"},
    {Calendar::titleLabel, "عنوان یادداشت", "Note title"},
    {Calendar::bodyLabel, "متن یادداشت", "Note body"},
    {Calendar::titleCounter, "عنوان: {0} / {1}", "Title: {0} / {1}"},
    {Calendar::bodyCounter, "متن: {0} / {1}", "Body: {0} / {1}"},
    {Calendar::missingTitle, "برای ذخیره، عنوان یادداشت را وارد کنید.", "Enter a title to save this note."},
    {Calendar::linkCaption, "لینک · اختیاری", "Link · optional"},
    {Calendar::openLink, "باز کردن", "Open"},
    {Calendar::locationCaption, "مکان · اختیاری", "Location · optional"},
    {Calendar::locationPlaceholder, "نشانی یا نام مکان", "Address or place name"},
    {Calendar::mapButton, "نقشه", "Map"},
    {Calendar::colorLabel, "رنگ یادداشت", "Note color"},
    {Calendar::reminderLabel, "یادآوری", "Notification"},
    {Calendar::reminderOff, "بدون یادآوری", "Without notification"},
    {Calendar::reminderOn, "با یادآوری", "With notification"},
    {Calendar::hourLabel, "ساعت", "Hour"},
    {Calendar::minuteLabel, "دقیقه", "Minute"},
    {Calendar::countLabel, "تعداد اعلان", "Count"},
    {Calendar::intervalLabel, "فاصله تکرار", "Interval"},
    {Calendar::intervalOption, "{0} دقیقه", "{0} min"},
    {Calendar::silentNote, "این یادداشت ذخیره می\u200cشود و اعلانی ارسال نمی\u200cکند.", "This note is saved without notifications."},
    {Calendar::tehranTime, "زمان اعلان\u200cها به وقت تهران است.", "Notification times use Tehran time."},
    {Calendar::passedTime, "زمان انتخابی گذشته است؛ یادآوری پس از ذخیره ارسال می\u200cشود.",
     "The selected time has passed; the reminder will be delivered after saving."},
    {Calendar::badLink, "لینک معتبر با http:// یا https:// وارد کنید.", "Enter a valid http:// or https:// link."},
    {Calendar::longLocation, "مکان باید حداکثر ۳۰۰ نویسه باشد.", "The location must contain no more than 300 characters."},
    {Calendar::cancel, "انصراف", "Cancel"},
    {Calendar::saveNote, "ذخیره یادداشت", "Save note"},
    {Calendar::colorTheme, "هماهنگ با قالب", "Theme"},
    {Calendar::colorTeal, "فیروزه\u200cای", "Teal"},
    {Calendar::colorBlue, "آبی", "Blue"},
    {Calendar::colorGold, "طلایی", "Gold"},
    {Calendar::colorRose, "رز", "Rose"},
    {Calendar::colorViolet, "بنفش", "Violet"},
    {Calendar::previousMonth, "ماه قبل", "Previous month"},
    {Calendar::nextMonth, "ماه بعد", "Next month"},
}};
// The check runs when compiling. Per its message, it requires a row for each key, in key order,
// with both languages filled.
static_assert(complete(table), "every Calendar key needs its row, in key order, with both languages");

}  // namespace

// Looks up the row for the key through entryOf.
Entry entry(Calendar key) { return entryOf(table, key); }

}  // namespace qv::Texts
