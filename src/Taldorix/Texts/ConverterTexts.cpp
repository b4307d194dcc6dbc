/*
 * Holds the currency converter window's texts in one compile-time table. Each row pairs a
 * Converter key with a Persian and an English string. The table sits in an unnamed namespace, so
 * other files reach it only through entry, and a static_assert checks it when this file compiles.
 * Rows whose text holds {0} are templates whose value the caller supplies.
 */
#include "Taldorix/Texts/ConverterTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Converter> table{{
    {Converter::title, "مبدل ارز", "Currency converter"},
    {Converter::subtitle, "ارز، رمزارز، طلا و تمام نرخ\u200cها", "Currencies, crypto, gold & every quote"},
    {Converter::amountLabel, "مبلغ برای تبدیل", "Amount to convert"},
    {Converter::amountPlaceholder, "مثلاً ۱۰۰", "For example, 100"},
    {Converter::amountAccessible, "مبلغ تبدیل", "Conversion amount"},
    {Converter::fromAccessible, "ارز مبدا", "Source currency"},
    {Converter::toAccessible, "ارز مقصد", "Destination currency"},
    {Converter::fromCaption, "از", "From"},
    {Converter::toCaption, "به", "To"},
    {Converter::swapHelp, "جابه\u200cجایی ارز مبدا و مقصد", "Swap source and destination currencies"},
    {Converter::resultTitle, "نتیجهٔ تبدیل", "Conversion result"},
    {Converter::staleQuote, "نرخ قدیمی · ", "Older quote · "},
    {Converter::freshQuote, "زمان نرخ · ", "Quote time · "},
    {Converter::refreshFailed, "تازه\u200cسازی انجام نشد؛ نتیجه با آخرین نرخ دریافتی محاسبه شده است.",
     "Refresh failed; this result uses the last received quote."},
    {Converter::copy, "کپی نتیجه", "Copy result"},
    {Converter::copied, "کپی شد", "Copied"},
    {Converter::share, "اشتراک\u200cگذاری", "Share"},
    // Linux has no share sheet: the share text goes to the clipboard.
    {Converter::shareHelp, "متن اشتراک\u200cگذاری در حافظهٔ موقت کپی می\u200cشود",
     "Copies the text to share to the clipboard"},
    {Converter::invalidAmount, "مبلغ معتبر و غیرمنفی وارد کنید؛ اعداد فارسی و انگلیسی پذیرفته می\u200cشوند.",
     "Enter a valid nonnegative amount; Persian and English digits are accepted."},
    {Converter::outOfRange, "مبلغ برای محاسبه بیش از حد بزرگ یا کوچک است.",
     "This amount is outside the supported calculation range."},
    {Converter::loading, "در حال دریافت نرخ\u200cهای این دو ارز…", "Loading quotes for this pair…"},
    {Converter::unavailable,
     "نرخ این تبدیل در منبع انتخابی موجود نیست؛ منبع دیگری انتخاب کنید یا تازه\u200cسازی بزنید.",
     "This pair is unavailable from the selected source; try another source or refresh."},
    {Converter::sourceLabel, "منبع نرخ", "Rate source"},
    {Converter::sourceVantiro, "Quillaven (پیشنهادی)", "QUILLAVEN (Recommended)"},
    {Converter::refresh, "تازه\u200cسازی", "Refresh"},
    {Converter::note,
     "تبدیل بر پایهٔ نرخ منبع انتخابی است. ۱ تومان = ۱۰ ریال. نتیجه تا ۸ رقم اعشار نمایش داده می\u200cشود.",
     "Conversions use the selected source. 1 toman = 10 rials. Results show up to 8 decimal places."},
    {Converter::presetAccessible, "مبلغ {0}", "Amount {0}"},
    {Converter::resultAccessible, "نتیجهٔ تبدیل: {0}", "Conversion result: {0}"},
    {Converter::loadingAccessible, "در حال دریافت نرخ\u200cها", "Loading quotes"},
    {Converter::chooserTitle, "انتخاب ارز", "Choose a currency"},
    {Converter::chooserClose, "بستن", "Close"},
    {Converter::chooserSearch, "نام یا نماد ارز…", "Currency name or symbol…"},
    {Converter::chooserNothingTitle, "ارزی پیدا نشد", "No currencies found"},
    {Converter::chooserNothingDetail, "نام فارسی، انگلیسی یا نماد دیگری را جست\u200cوجو کنید.",
     "Try another currency name or symbol."},
    {Converter::chooserListAccessible, "ارزها", "Currencies"},
    {Converter::chooserSelected, "{0}، انتخاب\u200cشده", "{0}, selected"},
}};
// complete is evaluated at compile time, so a table it rejects stops the build instead of
// misbehaving at run time. Converter has 36 keys before count, and the table lists 36 rows.
static_assert(complete(table), "every Converter key needs its row, in key order, with both languages");

}  // namespace

// Returns the Entry that the catalogue's entryOf finds for the key in this file's table, carrying
// both languages back to the caller.
Entry entry(Converter key) { return entryOf(table, key); }

}  // namespace qv::Texts
