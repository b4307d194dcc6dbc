/*
 * Holds the updater's Persian and English texts in a compile-time table, and entry returns a key's
 * row by indexing with the key's value.
 */
#include "Taldorix/Texts/UpdaterTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Updater> table{{
    {Updater::checking, "بررسی نسخهٔ جدید…", "Checking for updates…"},
    {Updater::downloading, "در حال دریافت نسخهٔ جدید · ", "Downloading new version · "},
    {Updater::verifying, "بررسی و آماده\u200cسازی نسخهٔ جدید · ۱۰۰٪", "Verifying new version · 100%"},
    {Updater::installing, "در حال نصب؛ بازگشایی خودکار…", "Installing · restarting automatically…"},
    {Updater::unpublished, "نسخهٔ لینوکس هنوز منتشر نشده است", "First Linux release is not published yet"},
    {Updater::rolledBack, "نسخهٔ قبلی بازیابی شد؛ بررسی دستی برای تلاش مجدد",
     "Previous version restored · check manually to retry"},
    {Updater::error, "بررسی آپدیت انجام نشد؛ تلاش مجدد", "Update could not finish · retry"},
    {Updater::current, "آخرین نسخه نصب شده است", "You’re up to date"},
}};
// Fails the build when a row is missing or out of key order, when either language is empty, when
// the Persian uses a forbidden Arabic form, or when placeholders differ between the languages.
static_assert(complete(table), "every Updater key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Updater key) { return entryOf(table, key); }

}  // namespace qv::Texts
