/*
 * Keeps the price history window's texts in a compile-time table of Persian and English rows keyed
 * by History. A static_assert checks the table, and entry reads from it.
 */
#include "Taldorix/Texts/HistoryTexts.h"

namespace qv::Texts {
namespace {

// period1, period7 and period30 label the 24-hour, 7-day and 30-day choices, each written in its
// own language's digits. exportFailed writes the file's name, {1}, before the failure text, {0},
// in both languages, so the two placeholders do not appear in number order.
constexpr Table<History> table{{
    {History::title, "تغییرات در یک نگاه", "Changes at a glance"},
    {History::subtitleEnd, "نمونهٔ معتبر", "valid samples"},
    {History::periodLabel, "بازهٔ تاریخچه", "History period"},
    {History::period1, "۲۴ ساعت", "24 hours"},
    {History::period7, "۷ روز", "7 days"},
    {History::period30, "۳۰ روز", "30 days"},
    {History::refresh, "تازه\u200cسازی تاریخچه", "Refresh history"},
    {History::exportCsv, "خروجی CSV", "Export CSV"},
    {History::low, "کمترین", "Low"},
    {History::high, "بیشترین", "High"},
    {History::change, "تغییر دوره", "Period change"},
    {History::loading, "در حال دریافت تاریخچه…", "Loading history…"},
    {History::failureTitle, "تاریخچه دریافت نشد", "Could not load history"},
    {History::failureDetail, "اتصال را بررسی کنید و دوباره تلاش کنید.", "Check your connection and try again."},
    {History::retry, "تلاش دوباره", "Try again"},
    {History::noDataTitle, "تاریخچه هنوز موجود نیست", "No history yet"},
    {History::noDataDetail, "در این بازه نرخی ثبت نشده است؛ بازهٔ دیگری را انتخاب کنید.",
     "No quotes were recorded for this period. Choose another period."},
    {History::footnoteHourly, "آخرین نرخ ثبت\u200cشدهٔ هر ساعت", "Last recorded rate for each hour"},
    {History::footnoteDaily, "آخرین نرخ ثبت\u200cشدهٔ هر روز", "Last recorded rate for each day"},
    {History::updatedPrefix, "آخرین بررسی ", "Updated "},
    {History::csvFilter, "فایل CSV (*.csv)", "CSV file (*.csv)"},
    // {0}: the system's description of the failure, {1}: the file's name.
    {History::exportFailed, "فایل «{1}» ذخیره نشد: {0}", "Could not save “{1}”: {0}"},
    {History::exportNoFile, "این مسیر فایل نیست", "The path does not name a file"},
    {History::chartName, "نمودار تاریخچهٔ قیمت", "Price history chart"},
    {History::dayListName, "نرخ\u200cهای ثبت\u200cشده", "Recorded prices"},
    {History::priceName, "قیمت", "Price"},
}};
// Evaluated at compile time, so a table that complete rejects stops the build.
static_assert(complete(table), "every History key needs its row, in key order, with both languages");

}  // namespace

// Returns the Entry that entryOf finds for the key in this file's table.
Entry entry(History key) { return entryOf(table, key); }

}  // namespace qv::Texts
