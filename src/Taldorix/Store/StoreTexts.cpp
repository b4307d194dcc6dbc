#include "Taldorix/Store/StoreTexts.h"

#include "WidgetCore/PersianText.h"

namespace qv::StoreTexts {

namespace {

// Only the exact code "fa" selects Persian. Any other value, empty included, gets English.
std::string pick(std::string_view language, std::string_view persian, std::string_view english) {
    return language == "fa" ? PersianText::clean(persian) : std::string(english);
}

}  // namespace

std::string invalidColor(std::string_view language) {
    // The example colour stays the same in both languages, so the format the user is shown does
    // not change with the language.
    return pick(language, "رنگ را با کد شش\u200cرقمی مانند #7667DC وارد کنید.",
                "Use a six-digit color such as #7667DC.");
}

std::string invalidThreshold(std::string_view language) {
    return pick(language, "سقف باید از کف بیشتر باشد و مقادیر منفی نباشند.",
                "Above must exceed below; use nonnegative values.");
}

// Points to the desktop's own startup-applications settings, where the autostart entry is
// switched on or off on Linux.
std::string loginItem(std::string_view language) {
    return pick(language,
                "تنظیمات ذخیره شده\u200cاند. اجرای خودکار را در تنظیمات برنامه\u200cهای آغازین میزکار فعال کنید.",
                "Settings are saved. Enable automatic startup in your desktop's Startup Applications settings.");
}

// Both texts end with a space because the crossing's own text follows directly.
std::string thresholdPrefix(std::string_view language) {
    return pick(language, "قیمت از حد تعیین\u200cشده عبور کرد: ", "Price crossed your threshold: ");
}

// Says the notes are unreadable but the file is kept, matching the store's refusal to write after
// a failed read.
std::string notesRead(std::string_view language) {
    return pick(language, "یادداشت\u200cها قابل خواندن نیستند؛ فایل قبلی محفوظ است.",
                "Could not read notes; your existing file is preserved.");
}

std::string notesWrite(std::string_view language) {
    return pick(language, "ذخیره انجام نشد؛ اطلاعات قبلی محفوظ است.", "Could not save; previous notes are preserved.");
}

// Separated by a middle dot from the note title that follows.
std::string reminderTitlePrefix(std::string_view language) { return pick(language, "یادآوری · ", "Reminder · "); }

std::string reminderCounterPrefix(std::string_view language) { return pick(language, "اعلان ", "Notification "); }

// The error's own text follows this status.
std::string reconnecting(std::string_view language) { return pick(language, "در حال اتصال مجدد", "Reconnecting"); }

std::string connectionUnavailable(std::string_view language) {
    return pick(language, "اتصال برقرار نشد", "Connection unavailable");
}

}  // namespace qv::StoreTexts
