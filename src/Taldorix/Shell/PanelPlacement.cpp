/*
 * Turns preferences and saved origins into y-up panel frames. Both frame functions read a saved
 * origin through saved, which drops unusable or off-screen values, and hand it to
 * MacDesign::placement with the panel's size. saveDragged writes the origin back under the keys of
 * the current mode, and forget clears every key.
 */
#include "Taldorix/Shell/PanelPlacement.h"

#include <algorithm>
#include <cmath>

#include "Platform/UserDefaults.h"
#include "WidgetCore/MacDesign.h"
#include "WidgetCore/Preferences.h"

namespace qv::PanelPlacement {

namespace {

// Overlap must have positive extent on both axes. A frame at x 1440–1760 beside a screen at 0–1440
// gives min 1440 > max 1440, which is false, so merely touching counts as off-screen.
bool overlapsAny(const CardBounds& frame, const std::vector<CardBounds>& screens) {
    return std::any_of(screens.begin(), screens.end(), [&](const CardBounds& s) {
        return std::min(s.maxX(), frame.maxX()) > std::max(s.minX(), frame.minX()) &&
               std::min(s.maxY(), frame.maxY()) > std::max(s.minY(), frame.minY());
    });
}

}  // namespace

// The widget keeps separate positions for desktop mode, so a position from one mode is not used in
// the other; the calendar has a single pair.
Keys keys(PanelKind kind, const Preferences& p) {
    if (kind == PanelKind::calendar) return {defaultsKey::calendarWidgetX, defaultsKey::calendarWidgetY};
    if (p.desktop) return {defaultsKey::widgetDesktopX, defaultsKey::widgetDesktopY};
    return {defaultsKey::widgetX, defaultsKey::widgetY};
}

std::optional<CardBounds> saved(const UserDefaults& defaults, Keys keys, WidgetSize size,
                                const std::vector<CardBounds>& screens) {
    if (!defaults.contains(keys.x)) return std::nullopt;
    const std::optional<double> x = defaults.getDouble(keys.x);
    // A missing y reads 0. A y that is present but that getDouble cannot read makes the whole
    // position none.
    const std::optional<double> y = defaults.contains(keys.y) ? defaults.getDouble(keys.y) : 0.0;
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return std::nullopt;
    const CardBounds frame{*x, *y, size.width, size.height};
    if (!overlapsAny(frame, screens)) return std::nullopt;
    return frame;
}

WindowHintSet hints(const Preferences& p) {
    WindowHintSet h;
    // Desktop mode wins over topmost.
    h.layer = p.desktop ? WindowHintSet::Layer::below
              : p.topmost ? WindowHintSet::Layer::above
                          : WindowHintSet::Layer::normal;
    h.sticky = p.allSpaces;
    h.skipTaskbar = true;
    h.skipPager = true;
    return h;
}

std::optional<CardBounds> widgetFrame(const Preferences& p, const UserDefaults& defaults,
                                      const std::vector<CardBounds>& screens) {
    const WidgetSize size = MacDesign::size(static_cast<int>(p.assets.size()), p.compact);
    const auto origin = saved(defaults, keys(PanelKind::widget, p), size, screens);
    // Docking happens only in desktop mode, and only without a saved position.
    const bool docked = p.desktop && !origin;
    return MacDesign::placement(origin, screens, size, docked, p.desktopPosition == "bottom-right");
}

std::optional<CardBounds> calendarFrame(const UserDefaults& defaults, const CardBounds& home,
                                        const std::vector<CardBounds>& screens) {
    if (screens.empty()) return std::nullopt;
    auto origin = saved(defaults, keys(PanelKind::calendar, Preferences{}), calendarSize, screens);
    if (!origin) {
        // The default sits near the top right of home. With home at x 0–1440 and y 0–900, x =
        // max(16, 1440 − 650 − 400) = 390 and y = 900 − 390 − 16 = 494, so the panel's top edge
        // sits 16 below home's.
        const double x = std::max(home.minX() + 16, home.maxX() - calendarSize.width - 400);
        const double y = home.maxY() - calendarSize.height - 16;
        origin = CardBounds{x, y, calendarSize.width, calendarSize.height};
    }
    return MacDesign::placement(origin, screens, calendarSize, false, false);
}

void saveDragged(PanelKind kind, const Preferences& p, UserDefaults& defaults, const CardBounds& frame) {
    if (!p.dragEnabled) return;
    const Keys k = keys(kind, p);
    defaults.setDouble(k.x, frame.minX());
    defaults.setDouble(k.y, frame.minY());
}

void forget(UserDefaults& defaults) {
    for (const char* key : {defaultsKey::widgetX, defaultsKey::widgetY, defaultsKey::widgetDesktopX,
                            defaultsKey::widgetDesktopY, defaultsKey::calendarWidgetX, defaultsKey::calendarWidgetY})
        defaults.remove(key);
}

}  // namespace qv::PanelPlacement
