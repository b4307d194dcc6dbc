/*
 * Holds the window kit's texts in Persian and English, reached through entry. They cover links
 * that are refused or fail to open, a missing map place and the three note badge states.
 */
#include "Taldorix/Texts/KitTexts.h"

namespace qv::Texts {
namespace {

// The link rows run from an empty link through length, spacing, scheme and form, ending with a
// browser that would not open. linkNotWeb names http and https as the only schemes it accepts.
constexpr Table<Kit> table{{
    {Kit::linkEmpty, "پیوندی برای باز کردن نیست.", "There is no link to open."},
    {Kit::linkTooLong, "این پیوند بیش از حد طولانی است و باز نشد.", "This link is too long and was not opened."},
    {Kit::linkSpacesOrControls, "این پیوند فاصله یا نویسهٔ نامعتبر دارد و باز نشد.",
     "This link contains spaces or invalid characters and was not opened."},
    {Kit::linkNotWeb, "فقط نشانی\u200cهای وب (http یا https) باز می\u200cشوند.",
     "Only web addresses (http or https) can be opened."},
    {Kit::linkMalformed, "این پیوند نشانی وب معتبری نیست و باز نشد.",
     "This link is not a valid web address and was not opened."},
    {Kit::linkOpenFailed, "مرورگر باز نشد.", "The browser could not be opened."},
    {Kit::mapNoPlace, "مکانی برای نمایش روی نقشه وارد نشده است.", "There is no place to show on the map."},
    {Kit::badgeOff, "بدون یادآوری", "Without reminders"},
    {Kit::badgeActive, "یادآوری فعال", "Reminders active"},
    {Kit::badgeComplete, "یادآوری\u200cها تمام شد", "Reminders complete"},
}};
// complete is evaluated at compile time; ten keys precede Kit::count, and ten rows follow them in
// order.
static_assert(complete(table), "every Kit key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Kit key) { return entryOf(table, key); }

}  // namespace qv::Texts
