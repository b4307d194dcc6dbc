/*
 * Gives each key its Persian and English text from one constant table in which row i holds key i,
 * so a lookup is a direct index rather than a search. The order is proven at compile time, and
 * Persian text passes through the shared cleaner on every lookup.
 */
#include "Taldorix/Widget/WidgetWords.h"

#include <array>
#include <string_view>

#include "WidgetCore/PersianText.h"

namespace qv {
namespace {

// One row per key; the key is stored only so ordered() can check each row's position.
struct Row {
    WidgetWord key;
    std::string_view persian;
    std::string_view english;
};

// Sized by WidgetWord::count: a missing row leaves a trailing default row whose key is the first
// enumerator, and ordered() rejects it.
constexpr std::array<Row, std::size_t(WidgetWord::count)> table{{
    {WidgetWord::productName, "Quillaven", "Quillaven"},
    {WidgetWord::updating, "در حال به\u200cروزرسانی", "Updating"},
    {WidgetWord::connected, "اتصال برقرار است", "Connected"},
    {WidgetWord::disconnected, "اتصال قطع است", "Disconnected"},
    {WidgetWord::dragHint, "برای جابه\u200cجایی، سربرگ را بکشید", "Drag the header to move"},
    {WidgetWord::dragLocked, "جایگاه قفل است؛ درگ را در تنظیمات فعال کنید",
     "Position locked; enable dragging in Settings"},
    {WidgetWord::priceHistory, "تاریخچهٔ قیمت", "Price history"},
    {WidgetWord::marketWebsite, "سایت اعلام نرخ", "Market website"},
    {WidgetWord::calendarNotes, "تقویم و یادداشت\u200cها", "Calendar & notes"},
    {WidgetWord::converter, "مبدل ارز", "Currency converter"},
    {WidgetWord::hide, "پنهان کردن", "Hide"},
    {WidgetWord::settings, "تنظیمات", "Settings"},
    {WidgetWord::fresh, "به\u200cروز", "Fresh"},
    {WidgetWord::delayed, "با تأخیر", "Delayed"},
    {WidgetWord::copyPrice, "کپی قیمت", "Copy price"},
    {WidgetWord::historyChart, "تاریخچه و نمودار", "History & chart"},
    {WidgetWord::sharePrice, "اشتراک\u200cگذاری قیمت", "Share price"},
    // Linux has no share sheet: sharing puts the text on the clipboard and says so.
    {WidgetWord::shareCopied, "متن اشتراک\u200cگذاری کپی شد", "Share text copied"},
    {WidgetWord::update, "آپدیت", "Update"},
    {WidgetWord::checking, "در حال بررسی…", "Checking…"},
}};

constexpr bool ordered() {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (std::size_t(table[i].key) != i) return false;
    return true;
}
static_assert(ordered(), "one row per key, in key order");

}  // namespace

QString widgetText(Language language, WidgetWord key) {
    // Indexes without a bounds check, so key must be a real word and not WidgetWord::count.
    const Row& row = table[std::size_t(key)];
    if (language.isPersian()) return QString::fromStdString(PersianText::clean(row.persian));
    // The length is passed explicitly because a string_view need not end in a null.
    return QString::fromUtf8(row.english.data(), qsizetype(row.english.size()));
}

}  // namespace qv
