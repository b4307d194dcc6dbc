/*
 * Holds the shell's texts in a compile-time table of Persian and English rows keyed by Shell.
 * Launch and single-instance messages come first, then the tray menu and the connection labels. A
 * static_assert checks the table when the file compiles, and entry hands back a key's Entry.
 * lockFailed and dataFolderReadOnly wrap a caller-supplied {0} in parentheses.
 */
#include "Taldorix/Texts/ShellTexts.h"

namespace qv::Texts {
namespace {

// "Mac widgets" sends the user to the other platform's widgets: worded for the desktop here.
constexpr Table<Shell> table{{
    {Shell::previousStillRunning, "نسخهٔ قبلی هنوز باز است", "The previous app is still running"},
    {Shell::closePreviousAndRetry, "برنامهٔ قبلی را ببندید و فایل نصب را دوباره باز کنید.",
     "Close the previous app and open the installer again."},
    {Shell::ok, "باشه", "OK"},
    {Shell::handedOver, "Quillaven از قبل در حال اجراست؛ پنجرهٔ آن جلو آمد.",
     "Quillaven is already running; it was brought forward."},
    {Shell::noAnswer, "Quillaven از قبل در حال اجراست، اما پاسخ نداد.",
     "Quillaven is already running, but it did not answer."},
    {Shell::lockFailed, "Quillaven اجرا نشد: پوشهٔ برنامه قابل نوشتن نیست ({0}).",
     "Quillaven cannot start: its folder is not writable ({0})."},
    {Shell::linkRefused, "پیوندی باز نشد: پیوند معتبر Quillaven نیست.",
     "A link was not opened: it is not a valid Quillaven link."},
    {Shell::startFailed, "Quillaven اجرا نشد", "Quillaven cannot start"},
    {Shell::dataFolderReadOnly,
     "پوشهٔ داده‌های Quillaven فقط‌خواندنی است ({0})؛ نرخ‌ها، تنظیمات و یادداشت‌ها ذخیره نمی‌شوند.",
     "Quillaven's data folder is read-only ({0}): prices, settings and notes cannot be saved."},
    {Shell::settingsCommand, "تنظیمات…", "Settings…"},
    {Shell::desktopWidgets, "ویجت\u200cهای دسکتاپ", "Desktop widgets"},
    {Shell::refresh, "تازه\u200cسازی", "Refresh"},
    {Shell::calendar, "تقویم", "Calendar"},
    {Shell::settings, "تنظیمات", "Settings"},
    {Shell::showFloating, "نمایش پنجرهٔ شناور نرخ\u200cها", "Show floating prices window"},
    {Shell::calendarWidget, "ویجت تقویم و یادآوری\u200cها", "Calendar & reminders widget"},
    {Shell::rateRowTooltip, "تغییرات در یک نگاه", "Price history at a glance"},
    {Shell::toman, "تومان", "toman"},
    {Shell::noDollar, "هر تتر = — دلار", "1 USDT = — USD"},
    {Shell::hide, "پنهان کردن", "Hide"},
    {Shell::resetPosition, "بازنشانی جایگاه", "Reset position"},
    {Shell::converter, "مبدل ارز", "Currency converter"},
    {Shell::checkUpdates, "بررسی آپدیت", "Check for updates"},
    {Shell::quit, "خروج", "Quit"},
    {Shell::poweredBy, "قدرت گرفته از", "Powered by"},
    {Shell::connected, "متصل", "Connected"},
    {Shell::disconnected, "قطع", "Disconnected"},
    {Shell::connectedTooltip, "متصل به نرخ\u200cهای زنده", "Connected to live prices"},
    {Shell::reconnecting, "در حال اتصال مجدد", "Reconnecting"},
}};
// complete runs at compile time, so the build stops on a table it rejects. Shell has 29 keys
// before count, and the table lists 29 rows in that order. settingsCommand and settings are
// separate keys with different wording; the first ends in an ellipsis.
static_assert(complete(table), "every Shell key needs its row, in key order, with both languages");

}  // namespace

// Returns the Entry that entryOf finds for the key; the caller picks Persian or English from it.
Entry entry(Shell key) { return entryOf(table, key); }

}  // namespace qv::Texts
