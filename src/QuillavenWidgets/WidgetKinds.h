#pragma once

// The two widgets the program serves: their kind names, the sizes they come in, and the
// fixed two-language display name and description the gallery shows.

#include <optional>
#include <string_view>
#include <vector>

#include "NativeWidgetsUI/WidgetFamily.h"

namespace qv::widgets {

enum class WidgetKind { rates, calendar };

struct KindInfo {
    WidgetKind kind;
    std::string_view id;
    std::vector<WidgetFamily> families;  // in the order offered
    std::string_view displayName;
    std::string_view description;
};

// Rates first, then the calendar.
const std::vector<KindInfo>& widgetKinds();
const KindInfo& kindInfo(WidgetKind kind);
std::optional<WidgetKind> kindNamed(std::string_view id);
std::optional<WidgetFamily> familyNamed(std::string_view name);
bool supports(WidgetKind kind, WidgetFamily family);

}  // namespace qv::widgets
