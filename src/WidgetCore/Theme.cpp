/*
 * Reads and writes colour themes as JSON and picks the active theme. The preset list is the light
 * system theme followed by the named themes of the Windows design file. The no-argument presets,
 * names and resolved work from a list built once per process from the shared design data. The
 * overloads that take tokens and a design build the list again on each call, so they can run
 * against other inputs.
 */
#include "WidgetCore/Theme.h"

#include "WidgetCore/Json.h"
#include "WidgetCore/MacDesign.h"
#include "WidgetCore/WindowsDesign.h"

namespace qv {

Theme Theme::fromJson(const json::Json& v) {
    json::requireObject(v, "theme");
    // Arguments follow Theme's member order; any missing or non-string member makes the require
    // helpers throw, so a partial theme is never returned.
    return Theme{json::requireString(v, "id"),         json::requireString(v, "name"),
                 json::requireString(v, "nameEN"),     json::requireString(v, "background"),
                 json::requireString(v, "foreground"), json::requireString(v, "accent"),
                 json::requireString(v, "secondary"),  json::requireString(v, "card"),
                 json::requireString(v, "border"),     json::requireString(v, "positive"),
                 json::requireString(v, "negative")};
}

json::OrderedJson Theme::toJson() const {
    // OrderedJson keeps insertion order, so the keys are always written in this fixed sequence.
    json::OrderedJson o;
    o["id"] = id;
    o["name"] = name;
    o["nameEN"] = nameEN;
    o["background"] = background;
    o["foreground"] = foreground;
    o["accent"] = accent;
    o["secondary"] = secondary;
    o["card"] = card;
    o["border"] = border;
    o["positive"] = positive;
    o["negative"] = negative;
    return o;
}

std::string Theme::title(Language language) const { return language.isPersian() ? name : nameEN; }

const Theme& Theme::systemLight() { return MacDesign::systemLight(); }
const Theme& Theme::systemDark() { return MacDesign::systemDark(); }

std::vector<Theme> Theme::presets(const MacDesignTokens& tokens, const WindowsDesign& windows) {
    std::vector<Theme> out{tokens.systemLight};
    out.insert(out.end(), windows.themes.begin(), windows.themes.end());
    return out;
}

const std::vector<Theme>& Theme::presets() {
    // Built once, on the first call; later changes to the design data do not reach this list.
    static const std::vector<Theme> list = presets(MacDesign::tokens(), WindowsDesign::shared());
    return list;
}

std::vector<std::string> Theme::names() {
    std::vector<std::string> out;
    for (const auto& theme : presets()) out.push_back(theme.id);
    return out;
}

Theme Theme::resolved(std::string_view id, bool dark, const MacDesignTokens& tokens, const WindowsDesign& windows) {
    // "system" skips the search. Any id equal to the light system theme's id matches the first
    // preset, so it returns the light theme even when dark is true.
    if (id != "system")
        for (const auto& theme : presets(tokens, windows))
            if (theme.id == id) return theme;
    return dark ? tokens.systemDark : tokens.systemLight;
}

Theme Theme::resolved(std::string_view id, bool dark) {
    if (id != "system")
        for (const auto& theme : presets())
            if (theme.id == id) return theme;
    return dark ? systemDark() : systemLight();
}

}  // namespace qv
