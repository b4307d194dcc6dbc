#include "Taldorix/Texts/RegistrationTexts.h"

namespace qv::Texts {
namespace {

// The other platform's places (its widget gallery, "Edit Widgets", disk images) are worded
// for the Linux desktop.
constexpr Table<Registration> table{{
    {Registration::unavailable,
     "برای افزودن ویجت\u200cهای دسکتاپ، نسخهٔ کامل Quillaven را نصب و یک\u200cبار اجرا کنید.",
     "Install and launch the full Quillaven app to add desktop widgets."},
    {Registration::idle, "ویجت\u200cهای دسکتاپ را آماده کنید، سپس از گالری ویجت\u200cها اضافه کنید.",
     "Prepare the desktop widgets, then add them from the widget gallery."},
    {Registration::registering, "در حال آماده\u200cسازی ویجت\u200cهای دسکتاپ…", "Preparing desktop widgets…"},
    {Registration::ready, "ویجت\u200cهای نرخ و تقویم ثبت شدند؛ اکنون گالری ویجت\u200cها را باز کنید.",
     "Prices and calendar widgets are registered. Open the widget gallery to add them."},
    {Registration::failed, "ثبت ویجت کامل نشد؛ دوباره تلاش کنید.", "Widget setup did not finish. Try again."},
    {Registration::refresh, "آماده\u200cسازی دوبارهٔ ویجت\u200cهای دسکتاپ", "Refresh desktop widget setup"},
    {Registration::xdgMimeMissing,
     "برنامهٔ xdg-mime پیدا نشد. بستهٔ xdg-utils را نصب کنید تا پیوندهای ویجت در Quillaven باز شوند، سپس دوباره تلاش کنید.",
     "xdg-mime was not found. Install the xdg-utils package so that widget links open Quillaven, then try again."},
}};
// Seven keys precede count, and seven rows follow in the same order. complete is evaluated when
// the file compiles, so a table it rejects stops the build.
static_assert(complete(table), "every Registration key needs its row, in key order, with both languages");

}  // namespace

// Hands back the Entry for the key; the registration box picks the Persian or English side itself.
Entry entry(Registration key) { return entryOf(table, key); }

}  // namespace qv::Texts
