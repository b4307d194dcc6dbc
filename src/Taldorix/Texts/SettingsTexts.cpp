/*
 * Holds every text of the Settings window in one compile-time table of Persian and English rows
 * keyed by Settings. The rows are grouped like the enum: window chrome, General, the rate chooser,
 * Notifications and Price limits. A static_assert checks the table when the file compiles, and
 * entry is the only way out of it. Template rows carry placeholders the caller fills: hiddenLimits
 * names a rate in {0}, counter puts a number in {0} over a fixed 6, colorsOn gives seconds in {0},
 * and cityButton puts {0} before the search prompt.
 */
#include "Taldorix/Texts/SettingsTexts.h"

namespace qv::Texts {
namespace {

// Places of the other platform (its widget gallery, the Dock, Spaces, the menu bar, Login
// Items) are worded for the Linux desktop; the faces are the ones that ship.
constexpr Table<Settings> table{{
    {Settings::tabGeneral, "عمومی", "General"},
    {Settings::tabWidgets, "ویجت\u200cهای دسکتاپ", "Desktop widgets"},
    {Settings::tabLimits, "حد قیمت", "Price limits"},
    {Settings::tabAlerts, "اعلان", "Notifications"},
    {Settings::tabAppearance, "ظاهر", "Appearance"},
    {Settings::tabUpdates, "آپدیت", "Install & update"},
    {Settings::personalSpace, "فضای شخصی شما", "Your personal space"},
    {Settings::pageSubtitle, "نرخ\u200cها و ویجت را مطابق سلیقهٔ خود تنظیم کنید.", "Personalize your prices and desktop."},
    {Settings::livePreview, "پیش\u200cنمایش زنده", "Live preview"},
    {Settings::applyAfterSave, "تغییرات پس از ذخیره اعمال می\u200cشوند.", "Changes apply after saving."},
    {Settings::cancel, "انصراف", "Cancel"},
    {Settings::save, "ذخیرهٔ تنظیمات", "Save changes"},
    {Settings::hiddenLimits,
     "«{0}» دیگر در نرخ\u200cهای انتخاب\u200cشده نیست، ولی حد قیمت نادرستش هنوز مانده است. آن را در بخش «عمومی» دوباره "
     "اضافه کنید و حدش را در «حد قیمت» درست کنید، یا پس از افزودن، با دکمهٔ حذف کنار آن نرخ حدش را پاک کنید.",
     "\"{0}\" is no longer among your selected rates but still has an invalid price limit. Add it again under "
     "General and correct the limit under Price limits, or remove it there with its remove button to drop the limit."},
    {Settings::calendarSwitch, "نمایش تقویم روی دسکتاپ", "Show calendar on the desktop"},
    {Settings::calendarNote, "نمایش تقویم فوراً تغییر می\u200cکند و برای اجرای بعدی حفظ می\u200cشود.",
     "Calendar visibility changes immediately and is kept after relaunch."},
    {Settings::sourceTitle, "منبع نرخ", "Market source"},
    {Settings::sourceRecommended, "Quillaven (پیشنهادی)", "QUILLAVEN (Recommended)"},
    {Settings::selectedRates, "نرخ\u200cهای انتخاب\u200cشده", "Selected rates"},
    {Settings::counter, "{0} / ۶", "{0} / 6"},
    {Settings::dragHandle, "برای تغییر ترتیب بکشید", "Drag to reorder"},
    {Settings::moveUp, "بالا", "Move up"},
    {Settings::moveDown, "پایین", "Move down"},
    {Settings::removeRate, "حذف نرخ", "Remove rate"},
    {Settings::addRate, "افزودن نرخ", "Add a rate"},
    {Settings::listHint,
     "بین ۱ تا ۶ نرخ انتخاب کنید. برای تغییر ترتیب، دستگیرهٔ کنار نرخ را بکشید؛ سپس ذخیره کنید.",
     "Choose 1–6 rates. Drag a row handle to reorder, then save."},
    {Settings::fontLabel, "فونت برنامه", "Application font"},
    {Settings::fontYekan, "فونت فعلی (وزیرمتن)", "Current (Vazirmatn)"},
    {Settings::fontArad, "وزیرمتن با نقطه\u200cهای گرد", "Vazirmatn Round Dots"},
    {Settings::languageLabel, "زبان برنامه", "Application language"},
    {Settings::dateLabel, "نمایش تاریخ", "Date format"},
    {Settings::dateBoth, "شمسی + میلادی", "Both"},
    {Settings::dateJalali, "شمسی", "Jalali"},
    {Settings::dateGregorian, "میلادی", "Gregorian"},
    {Settings::chooserTitle, "انتخاب نرخ", "Choose a rate"},
    {Settings::close, "بستن", "Close"},
    {Settings::chooserSearch, "جست\u200cوجوی نرخ…", "Search rates…"},
    {Settings::chooserEmpty, "نرخی پیدا نشد", "No rates found"},
    {Settings::chooserEmptyDetail, "نام فارسی، انگلیسی یا نماد دیگری را جست\u200cوجو کنید.", "Try another name or symbol."},
    {Settings::pricePopup, "نمایش پنجرهٔ تغییر نرخ", "Show price update popup"},
    {Settings::popupNote, "اعلان هم\u200cاندازه ویجت است؛ برای تغییرات قیمت روی نرخ کلیک کنید.",
     "Popups match your widget width. Click a rate to see its price history."},
    {Settings::popupPosition, "جایگاه اعلان نرخ", "Popup position"},
    {Settings::topRight, "بالا سمت راست", "Top right"},
    {Settings::bottomRight, "پایین سمت راست · بالای پنل", "Bottom right · above the panel"},
    {Settings::popupDuration, "مدت نمایش اعلان", "Popup duration"},
    {Settings::durationNormal, "حدود ۵ ثانیه", "About 5 seconds"},
    {Settings::durationLong, "حدود ۷ ثانیه", "About 7 seconds"},
    {Settings::durationExtended, "حدود ۱۰ ثانیه", "About 10 seconds"},
    {Settings::popupAnimation, "نمایش و محوشدن نرم اعلان", "Animate popup transitions"},
    {Settings::changeColors, "تغییر رنگ قیمت", "Price change colors"},
    {Settings::off, "خاموش", "Off"},
    {Settings::colorsOn, "روشن - {0} ثانیه", "On - {0} seconds"},
    {Settings::changeSound, "صدای دینگ با تغییر قیمت", "Chime when a price changes"},
    {Settings::chimeNote, "یک تغییر: یک دینگ · چند تغییر همزمان: یک ملودی دوضرب",
     "One change: a single chime · simultaneous changes: one two-note melody"},
    {Settings::prayerSwitch, "اعلان و صدای اذان صبح، ظهر و مغرب", "Fajr, Dhuhr and Maghrib banner and chime"},
    {Settings::cityButton, "{0} · جست\u200cوجوی شهر…", "{0} · Search city…"},
    {Settings::previewSound, "پخش نمونه", "Preview sound"},
    {Settings::fajr, "صبح", "Fajr"},
    {Settings::dhuhr, "ظهر", "Dhuhr"},
    {Settings::maghrib, "مغرب", "Maghrib"},
    {Settings::prayerNote, "اولین دریافت و نرخ\u200cهای قدیمی صدا ندارند. زمان اذان با روش تهران محاسبه می\u200cشود.",
     "First snapshots and stale rates stay quiet. Prayer times use the Tehran convention."},
    {Settings::citySearch, "جست\u200cوجوی شهر…", "Search city…"},
    {Settings::noCity, "شهری با این نام پیدا نشد", "No matching city"},
    {Settings::alertsSwitch, "هشدار عبور از سقف یا کف", "Threshold notifications"},
    {Settings::alertSound, "صدای هشدار", "Threshold sound"},
    {Settings::above, "سقف", "Above"},
    {Settings::below, "کف", "Below"},
    {Settings::limitsNote, "صفر یعنی غیرفعال؛ سقف باید از کف بیشتر باشد.",
     "Zero disables a threshold. Above must be greater than below."},
}};
// complete runs at compile time, so the build stops on any table it rejects. With 67 keys before
// Settings::count, the table here needs 67 rows in enum order, from tabGeneral to limitsNote.
// Numbers inside the texts are fixed in each language's digits: counter writes ۶ in Persian and 6
// in English, while its {0} comes from the caller. With {0} filled by 4, the English side reads "4
// / 6".
static_assert(complete(table), "every Settings key needs its row, in key order, with both languages");

}  // namespace

// Returns the Entry that entryOf finds for the key in this file's table; callers choose the
// language side. Keys that share wording with another file, such as fajr, dhuhr and maghrib in
// PopupsTexts, still have their own rows here. Changing that wording means editing both tables.
Entry entry(Settings key) { return entryOf(table, key); }

}  // namespace qv::Texts
