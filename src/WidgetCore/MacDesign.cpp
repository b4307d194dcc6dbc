/*
 * Loads the layout tokens and automatic themes from the design file once, falling back to built-in
 * values, and computes the widget's geometry from them. loaded() holds the single result, which
 * tokens(), loadProblem() and the theme accessors all read. size and card turn token values into
 * the widget's frame and each card's frame. placement picks a screen by overlap with a saved frame
 * and clamps the widget onto it.
 */
#include "WidgetCore/MacDesign.h"

#include <algorithm>
#include <cmath>

#include "WidgetCore/DesignFiles.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/NativeWidgetDesign.h"

namespace qv {
namespace {

struct Loaded {
    MacDesignTokens tokens;
    std::optional<std::string> problem;
};

const Loaded& loaded() {
    // Function-local static: the lambda runs once, on the first call, and C++ guarantees that
    // initialisation is thread-safe. Only DesignError falls back to builtIn. Any other exception
    // escapes the first call, and initialisation is tried again on the next.
    static const Loaded once = [] {
        Loaded result;
        try {
            result.tokens = MacDesignTokens::load(DesignFiles::location("mac-design.json"));
        } catch (const DesignError& e) {
            result.tokens = MacDesignTokens::builtIn();
            result.problem = e.what();
        }
        return result;
    }();
    return once;
}

const json::Json& requiredMember(const json::Json& v, const char* key, bool object) {
    const json::Json* m = json::find(v, key);
    // With object=false, only presence and non-null are checked. The message still says "expected
    // an object" when the member is missing.
    if (!m || (object && !m->is_object())) throw DecodeError(std::string("member \"") + key + "\": expected an object");
    return *m;
}

}  // namespace

const std::vector<std::string>& MacDesignTokens::tokenNames() {
    // Twelve names. fromJson requires each of them; any extra keys in the file are kept as well.
    static const std::vector<std::string> names = {"width",        "header",        "cardHeight", "gap",
                                                   "footer",       "inset",         "compactWidth",
                                                   "compactHeader", "compactRow",   "compactGap",
                                                   "compactFooter", "compactInset"};
    return names;
}

double MacDesignTokens::operator[](std::string_view token) const {
    auto it = layout.find(token);
    // An unknown token reads as 0, so a misspelt name silently gives zero geometry.
    return it == layout.end() ? 0 : it->second;
}

MacDesignTokens MacDesignTokens::fromJson(const json::Json& v) {
    json::requireObject(v, "mac-design");
    const auto& layout = requiredMember(v, "layout", true);
    MacDesignTokens tokens;
    // Copies every key in "layout" through DesignFiles::layoutSize before the required names are
    // checked.
    for (auto it = layout.begin(); it != layout.end(); ++it) tokens.layout[it.key()] = DesignFiles::layoutSize(it.key(), it.value());
    for (const auto& name : tokenNames())
        if (!tokens.layout.count(name)) throw DecodeError("layout token \"" + name + "\" is missing");
    tokens.systemLight = Theme::fromJson(requiredMember(v, "systemLight", false));
    tokens.systemDark = Theme::fromJson(requiredMember(v, "systemDark", false));
    return tokens;
}

MacDesignTokens MacDesignTokens::load(const std::filesystem::path& path) {
    const auto value = DesignFiles::read(path);
    try {
        return fromJson(value);
    } catch (const DecodeError& e) {
        // Converts a decode failure into whatever DesignFiles::broken returns, and throws that.
        throw DesignFiles::broken(path, e.what());
    }
}

MacDesignTokens MacDesignTokens::builtIn() {
    MacDesignTokens tokens;
    tokens.layout = {{"width", 360},        {"header", 56},         {"cardHeight", 92},   {"gap", 10},
                     {"footer", 38},        {"inset", 16},          {"compactWidth", 340}, {"compactHeader", 52},
                     {"compactRow", 44},    {"compactGap", 6},      {"compactFooter", 36}, {"compactInset", 14}};
    tokens.systemLight = NativeWidgetDesign::systemTheme(false);
    tokens.systemDark = NativeWidgetDesign::systemTheme(true);
    return tokens;
}

namespace MacDesign {

const MacDesignTokens& tokens() { return loaded().tokens; }
const std::optional<std::string>& loadProblem() { return loaded().problem; }
const Theme& systemLight() { return tokens().systemLight; }
const Theme& systemDark() { return tokens().systemDark; }

WidgetSize size(const MacDesignTokens& t, int count, bool compact) {
    // Both layouts use the clamped count. With built-in tokens, n = 3 gives a height of 56 + (92 +
    // 10) × 2 + 38 = 298 non-compact, and 52 + (44 + 6) × 3 + 36 = 238 compact.
    const int n = std::clamp(count, 1, 6);
    if (compact)
        return {t["compactWidth"], t["compactHeader"] + (t["compactRow"] + t["compactGap"]) * n + t["compactFooter"]};
    // Two cards per row, rounded up: 3 cards need 2 rows.
    const int rows = (n + 1) / 2;
    return {t["width"], t["header"] + (t["cardHeight"] + t["gap"]) * rows + t["footer"]};
}

WidgetSize size(int count, bool compact) { return size(tokens(), count, compact); }

CardBounds card(const MacDesignTokens& t, int index, int count, bool compact, Language language) {
    // In compact mode each card is one full-width row, and count and language play no part.
    if (compact)
        return {t["compactInset"], t["compactHeader"] + (t["compactRow"] + t["compactGap"]) * index,
                t["compactWidth"] - 2 * t["compactInset"], t["compactRow"]};
    const int columns = count == 1 ? 1 : 2;
    // With built-in tokens and two columns, w = (360 − 32 − 10) / 2 = 159.
    const double w = (t["width"] - 2 * t["inset"] - (columns - 1) * t["gap"]) / columns;
    // For "fa", card 0 takes the right-hand column.
    const int column = language.isPersian() ? columns - 1 - index % columns : index % columns;
    double x = t["inset"] + column * (w + t["gap"]);
    // An odd last card is centred. With built-in tokens, x = (360 − 159) / 2 = 100.5.
    if (columns == 2 && count % 2 != 0 && index == count - 1) x = (t["width"] - w) / 2;  // alone on its row
    const double y = t["header"] + (index / columns) * (t["cardHeight"] + t["gap"]);
    return {x, y, w, t["cardHeight"]};
}

CardBounds card(int index, int count, bool compact, Language language) {
    return card(tokens(), index, count, compact, language);
}

std::optional<CardBounds> placement(const std::optional<CardBounds>& saved, const std::vector<CardBounds>& screens,
                                    WidgetSize size, bool docked, bool bottom) {
    if (screens.empty()) return std::nullopt;
    // A saved frame with a non-finite coordinate is treated as no saved frame.
    const bool usable = saved && std::isfinite(saved->x) && std::isfinite(saved->y);

    const CardBounds* screen = &screens.front();
    if (usable) {
        const CardBounds wanted{saved->x, saved->y, size.width, size.height};
        // best starts at −1, so the first screen wins even with zero overlap. The strict > then
        // keeps the earliest screen on ties.
        double best = -1;
        for (const auto& s : screens) {
            const double w = std::max(0.0, std::min(s.maxX(), wanted.maxX()) - std::max(s.minX(), wanted.minX()));
            const double h = std::max(0.0, std::min(s.maxY(), wanted.maxY()) - std::max(s.minY(), wanted.minY()));
            if (w * h > best) {
                best = w * h;
                screen = &s;
            }
        }
    }
    const CardBounds& s = *screen;
    // The default is the top-right corner of the chosen screen, 20 points in; y is up, so maxY is
    // the top.
    double x = s.maxX() - size.width - 20;
    double y = s.maxY() - size.height - 20;
    // When docked, the saved position is ignored, but the saved frame still chose the screen.
    // Bottom docking moves the widget to the bottom-right corner.
    if (docked) {
        if (bottom) y = s.minY() + 20;
    } else if (usable) {
        x = saved->x;
        y = saved->y;
    }
    // Clamps the widget onto the screen. When the widget is larger than the screen, the max wins
    // and it sits at the screen's min edge.
    x = std::max(s.minX(), std::min(x, s.maxX() - size.width));
    y = std::max(s.minY(), std::min(y, s.maxY() - size.height));
    return CardBounds{x, y, size.width, size.height};
}

}  // namespace MacDesign
}  // namespace qv
