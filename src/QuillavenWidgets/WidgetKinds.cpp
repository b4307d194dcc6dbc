/*
 * Holds the fixed table of the two widget kinds, with lookups by kind, by id and by family name.
 * The table is built on first use as a function-local static, so returned references stay valid
 * for the rest of the program.
 */
#include "QuillavenWidgets/WidgetKinds.h"

#include <algorithm>

namespace qv::widgets {

const std::vector<KindInfo>& widgetKinds() {
    static const std::vector<KindInfo> kinds = {
        {WidgetKind::rates, "QuillavenRates", {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large},
         "Quillaven · Quillaven", "نرخ ارز، طلا و سکه با نمودار · Currency, gold and coin prices"},
        {WidgetKind::calendar, "QuillavenCalendar", {WidgetFamily::medium, WidgetFamily::large},
         "تقویم و یادآوری‌ها · Calendar", "تقویم شمسی با یادآوری‌های سمت چپ · Persian calendar and your reminders"},
    };
    return kinds;
}

const KindInfo& kindInfo(WidgetKind kind) {
    // Relies on table order: rates sits at index 0, and any other kind maps to 1.
    return widgetKinds()[kind == WidgetKind::rates ? 0 : 1];
}

std::optional<WidgetKind> kindNamed(std::string_view id) {
    for (const auto& k : widgetKinds())
        if (k.id == id) return k.kind;
    return std::nullopt;
}

std::optional<WidgetFamily> familyNamed(std::string_view name) {
    for (WidgetFamily f : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large})
        if (name == familyName(f)) return f;
    return std::nullopt;
}

bool supports(WidgetKind kind, WidgetFamily family) {
    const auto& families = kindInfo(kind).families;
    // True only when the family is in that kind's list.
    return std::find(families.begin(), families.end(), family) != families.end();
}

}  // namespace qv::widgets
