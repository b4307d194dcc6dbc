#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Language.h"
#include "WidgetCore/Theme.h"
#include "WidgetCore/WidgetSize.h"

namespace qv {

// The contents of "mac-design.json": layout tokens in points and the automatic themes.
struct MacDesignTokens {
    static const std::vector<std::string>& tokenNames();

    std::map<std::string, double, std::less<>> layout;
    Theme systemLight;
    Theme systemDark;

    double operator[](std::string_view token) const;

    // Strict: "layout" with every token as a number, and both themes (DecodeError).
    static MacDesignTokens fromJson(const json::Json& value);
    // DesignError naming the file when it is missing or broken.
    static MacDesignTokens load(const std::filesystem::path& path);
    // Stand-in values when the file could not be loaded (start-up reports that).
    static MacDesignTokens builtIn();
};

// Geometry of the floating widget.
namespace MacDesign {

inline constexpr double cornerRadius = 16;

// "mac-design.json", loaded once per process; the built-in set when it is missing or broken.
const MacDesignTokens& tokens();
// The load failure of tokens(), if any.
const std::optional<std::string>& loadProblem();

const Theme& systemLight();
const Theme& systemDark();

// The widget's size for a number of cards (clamped to 1...6).
WidgetSize size(int count, bool compact);
WidgetSize size(const MacDesignTokens& tokens, int count, bool compact);

// The frame of card `index` in the widget, y down from its top-left; columns mirrored for "fa".
CardBounds card(int index, int count, bool compact, Language language);
CardBounds card(const MacDesignTokens& tokens, int index, int count, bool compact, Language language);

// Where the widget goes, in y-up screen coordinates; `screens` are the visible frames of all
// screens, the primary first. Absent without screens.
std::optional<CardBounds> placement(const std::optional<CardBounds>& saved, const std::vector<CardBounds>& screens,
                                    WidgetSize size, bool docked, bool bottom);

}  // namespace MacDesign
}  // namespace qv
