/*
 * Holds texts about saved settings and notes: validation refusals, startup advice, read and write
 * failures, reminder titles and connection states. Each is given in Persian and English and read
 * through entry, and a static_assert checks the compile-time table.
 */
#include "Taldorix/Texts/StoreTexts.h"

namespace qv::Texts {
namespace {

// thresholdCrossed, reminderTitle and reconnecting take one {0}. reminderCounter takes two:
// filling {0} with 2 and {1} with 5 gives "Notification 2 / 5".
constexpr Table<Store> table{{
    {Store::invalidColor, "رنگ را با کد شش\u200cرقمی مانند #7667DC وارد کنید.", "Use a six-digit color such as #7667DC."},
    {Store::invalidThreshold, "سقف باید از کف بیشتر باشد و مقادیر منفی نباشند.",
     "Above must exceed below; use nonnegative values."},
    {Store::loginItem,
     "تنظیمات ذخیره شده\u200cاند. اجرای خودکار را در تنظیمات برنامه\u200cهای آغازین میزکار فعال کنید.",
     "Settings are saved. Enable automatic startup in your desktop's Startup Applications settings."},
    {Store::thresholdCrossed, "قیمت از حد تعیین\u200cشده عبور کرد: {0}", "Price crossed your threshold: {0}"},
    {Store::notesRead, "یادداشت\u200cها قابل خواندن نیستند؛ فایل قبلی محفوظ است.",
     "Could not read notes; your existing file is preserved."},
    {Store::notesWrite, "ذخیره انجام نشد؛ اطلاعات قبلی محفوظ است.", "Could not save; previous notes are preserved."},
    {Store::noteInvalid, "عنوان و زمان را کامل کنید؛ لینک باید با http:// یا https:// شروع شود.",
     "Enter a title and valid time; links must use http:// or https://."},
    {Store::notesLimit, "حداکثر ۱۰۰۰ یادداشت قابل ذخیره است.", "You can save up to 1,000 notes."},
    {Store::showNoteAction, "نمایش یادداشت", "Show note"},
    {Store::silenceNoteAction, "عدم یادآوری", "Stop reminders"},
    {Store::reminderTitle, "یادآوری · {0}", "Reminder · {0}"},
    {Store::reminderCounter, "اعلان {0} / {1}", "Notification {0} / {1}"},
    {Store::reconnecting, "در حال اتصال مجدد · {0}", "Reconnecting · {0}"},
    {Store::connectionUnavailable, "اتصال برقرار نشد", "Connection unavailable"},
    {Store::unknownError, "خطای ناشناخته", "Unknown error"},
    {Store::productName, "Quillaven", "Quillaven"},
}};
// complete is evaluated at compile time; sixteen keys precede Store::count.
static_assert(complete(table), "every Store key needs its row, in key order, with both languages");

}  // namespace

// Returns the Entry that entryOf finds for the key in this table.
Entry entry(Store key) { return entryOf(table, key); }

}  // namespace qv::Texts
