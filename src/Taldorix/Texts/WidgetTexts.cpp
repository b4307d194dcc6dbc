#include "Taldorix/Texts/WidgetTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Widget> table{{
    {Widget::productName, "Quillaven", "Quillaven"},
    {Widget::updating, "در حال به\u200cروزرسانی", "Updating"},
    {Widget::connected, "اتصال برقرار است", "Connected"},
    {Widget::disconnected, "اتصال قطع است", "Disconnected"},
    {Widget::dragHint, "برای جابه\u200cجایی، سربرگ را بکشید", "Drag the header to move"},
    {Widget::dragLocked, "جایگاه قفل است؛ درگ را در تنظیمات فعال کنید", "Position locked; enable dragging in Settings"},
    {Widget::priceHistory, "تاریخچهٔ قیمت", "Price history"},
    {Widget::marketWebsite, "سایت اعلام نرخ", "Market website"},
    {Widget::calendarNotes, "تقویم و یادداشت\u200cها", "Calendar & notes"},
    {Widget::converter, "مبدل ارز", "Currency converter"},
    {Widget::hide, "پنهان کردن", "Hide"},
    {Widget::settings, "تنظیمات", "Settings"},
    {Widget::fresh, "به\u200cروز", "Fresh"},
    {Widget::delayed, "با تأخیر", "Delayed"},
    {Widget::copyPrice, "کپی قیمت", "Copy price"},
    {Widget::historyChart, "تاریخچه و نمودار", "History & chart"},
    {Widget::sharePrice, "اشتراک\u200cگذاری قیمت", "Share price"},
    {Widget::shareCopied, "متن اشتراک\u200cگذاری کپی شد", "Share text copied"},
    {Widget::update, "آپدیت", "Update"},
    {Widget::checking, "در حال بررسی…", "Checking…"},
}};
// complete requires position i to hold key i, so a new Widget key needs its row at the same place
// as in the enum, not appended at the end.
static_assert(complete(table), "every Widget key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Widget key) { return entryOf(table, key); }

}  // namespace qv::Texts
