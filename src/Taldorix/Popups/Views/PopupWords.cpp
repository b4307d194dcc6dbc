/*
 * Maps each PopupWord to its Persian or English text through one constant table that is indexed by
 * the enum's numeric value. Persian entries pass through PersianText::clean before they become a
 * QString, and English bytes are read directly as UTF-8.
 */
#include "Taldorix/Popups/Views/PopupWords.h"

#include <array>
#include <string_view>

#include "WidgetCore/PersianText.h"

namespace qv {
namespace {

struct Row {
    PopupWord key;
    std::string_view persian;
    std::string_view english;
};

// Rows are found by position (table[key]), so they must stay in the enum's order. The key field of
// a row is never consulted.
constexpr std::array<Row, std::size_t(PopupWord::count)> table{{
    {PopupWord::priceTitle, "تغییر نرخ", "Price update"},
    {PopupWord::priceTooltip, "تغییرات در یک نگاه", "Price history at a glance"},
    {PopupWord::productName, "Quillaven", "Quillaven"},
    {PopupWord::newsTitle, "خبر Quillaven", "Quillaven news"},
    {PopupWord::closeNotification, "بستن اعلان", "Close notification"},
    {PopupWord::continueReading, "ادامه", "Continue"},
    {PopupWord::continueAccessible, "ادامه؛ خواندن متن کامل خبر", "Continue; read the full news"},
    {PopupWord::prayerTitle, "اذان ", ""},
    {PopupWord::prayerSuffix, "", " prayer"},
    {PopupWord::fajr, "صبح", "Fajr"},
    {PopupWord::dhuhr, "ظهر", "Dhuhr"},
    {PopupWord::maghrib, "مغرب", "Maghrib"},
    {PopupWord::loading, "در حال دریافت", "Loading"},
    {PopupWord::articleFailed, "این اعلان در دسترس نیست؛ اتصال را بررسی و دوباره تلاش کنید.",
     "This announcement is unavailable. Check your connection and try again."},
    {PopupWord::tryAgain, "تلاش دوباره", "Try again"},
}};

}  // namespace

QString popupText(Language language, PopupWord key) {
    // There is no bounds check, so key must be below PopupWord::count.
    const Row& row = table[std::size_t(key)];
    if (language.isPersian()) return QString::fromStdString(PersianText::clean(std::string(row.persian)));
    return QString::fromUtf8(row.english.data(), qsizetype(row.english.size()));
}

}  // namespace qv
