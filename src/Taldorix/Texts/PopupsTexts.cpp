/*
 * Holds the price, news and prayer popup texts in a compile-time Persian and English table reached
 * through entry.
 */
#include "Taldorix/Texts/PopupsTexts.h"

namespace qv::Texts {
namespace {

// prayerTitle puts {0} after the word in Persian and before it in English. The fajr, dhuhr and
// maghrib rows hold the three prayer names. productName reads the same in both columns.
constexpr Table<Popups> table{{
    {Popups::priceTitle, "تغییر نرخ", "Price update"},
    {Popups::priceTooltip, "تغییرات در یک نگاه", "Price history at a glance"},
    {Popups::productName, "Quillaven", "Quillaven"},
    {Popups::newsTitle, "خبر Quillaven", "Quillaven news"},
    {Popups::closeNotification, "بستن اعلان", "Close notification"},
    {Popups::continueReading, "ادامه", "Continue"},
    {Popups::continueAccessible, "ادامه؛ خواندن متن کامل خبر", "Continue; read the full news"},
    {Popups::prayerTitle, "اذان {0}", "{0} prayer"},
    {Popups::fajr, "صبح", "Fajr"},
    {Popups::dhuhr, "ظهر", "Dhuhr"},
    {Popups::maghrib, "مغرب", "Maghrib"},
    {Popups::loading, "در حال دریافت", "Loading"},
    {Popups::articleFailed, "این اعلان در دسترس نیست؛ اتصال را بررسی و دوباره تلاش کنید.",
     "This announcement is unavailable. Check your connection and try again."},
    {Popups::tryAgain, "تلاش دوباره", "Try again"},
}};
static_assert(complete(table), "every Popups key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Popups key) { return entryOf(table, key); }

}  // namespace qv::Texts
