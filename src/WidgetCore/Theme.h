#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Language.h"

namespace qv {

struct MacDesignTokens;
struct WindowsDesign;

// A named colour theme; the eight colours are "#RRGGBB".
struct Theme {
    std::string id;
    std::string name;    // Persian
    std::string nameEN;
    std::string background;
    std::string foreground;
    std::string accent;
    std::string secondary;
    std::string card;
    std::string border;
    std::string positive;
    std::string negative;

    // Strict: all eleven members required as strings; others are ignored.
    static Theme fromJson(const json::Json& value);
    json::OrderedJson toJson() const;

    std::string title(Language language) const;

    // The automatic pair of "mac-design.json".
    static const Theme& systemLight();
    static const Theme& systemDark();
    // The light system theme, then the named themes of "windows-parity.json".
    static const std::vector<Theme>& presets();
    static std::vector<Theme> presets(const MacDesignTokens& tokens, const WindowsDesign& windows);
    static std::vector<std::string> names();
    // "system" or an unknown id gives the system theme of the appearance.
    static Theme resolved(std::string_view id, bool dark);
    static Theme resolved(std::string_view id, bool dark, const MacDesignTokens& tokens, const WindowsDesign& windows);
};

}  // namespace qv
