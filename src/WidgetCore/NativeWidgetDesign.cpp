/*
 * Supplies the card count and colours of the system widgets. The "system" theme comes from two
 * fixed palettes held as function statics, and any other theme name goes to Theme::resolved.
 */
#include "WidgetCore/NativeWidgetDesign.h"

#include "WidgetCore/Preferences.h"

namespace qv::NativeWidgetDesign {

int capacity(bool small) { return small ? 4 : 6; }

const Theme& systemTheme(bool dark) {
    // Built once on the first call and returned by reference, so every caller shares the same
    // object.
    static const Theme light{"system",  "هماهنگ با مک", "macOS automatic", "#FFFFFF", "#233249", "#3478F6",
                             "#738198", "#FFFFFF",       "#E1E7F0",         "#26865C", "#C13F4F"};
    static const Theme darkTheme{"system",  "هماهنگ با مک", "macOS automatic", "#17263A", "#EEF3FC", "#94B3FF",
                                 "#9AAEC8", "#233146",       "#36455B",         "#72CE9A", "#F28B91"};
    return dark ? darkTheme : light;
}

Theme theme(const Preferences& preferences, bool dark) {
    if (preferences.theme == "system") return systemTheme(dark);
    return Theme::resolved(preferences.theme, dark);
}

}  // namespace qv::NativeWidgetDesign
