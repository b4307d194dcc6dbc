/*
 * Looks a key up in a fixed table of Persian and English texts. Persian texts go through
 * PersianText::clean, and English ones are returned as written.
 */
#include "Taldorix/Shell/ShellTexts.h"

#include "WidgetCore/PersianText.h"

namespace qv::ShellTexts {

namespace {

struct Entry {
    Key key;
    const char* persian;
    const char* english;
};

// The widget's accessible name is the same in both languages.
constexpr Entry entries[] = {
    {Key::settingsTitle, "تنظیمات Quillaven", "Quillaven Settings"},
    {Key::calendarTitleAtCreation, "تقویم و یادداشت", "Calendar & notes"},
    {Key::calendarTitle, "تقویم و یادآوری‌ها", "Calendar & reminders"},
    {Key::converterTitle, "مبدل ارز Quillaven", "Quillaven Currency Converter"},
    {Key::widgetAccessibleName, "Quillaven market widget", "Quillaven market widget"},
    {Key::calendarWidgetAccessibleName, "ویجت تقویم و یادآوری‌ها", "Calendar and reminders widget"},
};

}  // namespace

std::string text(Key key, Language language) {
    for (const auto& e : entries)
        if (e.key == key) return language.isPersian() ? PersianText::clean(e.persian) : std::string(e.english);
    // A key without an entry yields an empty string.
    return {};
}

}  // namespace qv::ShellTexts
