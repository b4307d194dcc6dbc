#pragma once

// Where the two desktop panels go and how they behave, from the preferences and the saved
// positions: plain values, y up (see ScreenSpace), so the rules are tested as tables.

#include <optional>
#include <vector>

#include "Platform/WindowHints.h"
#include "WidgetCore/WidgetSize.h"

namespace qv {

struct Preferences;
class UserDefaults;

enum class PanelKind { widget, calendar };

namespace PanelPlacement {

inline constexpr WidgetSize calendarSize{650, 390};

struct Keys {
    const char* x;
    const char* y;
};

// The saved-position keys of a panel in the current desktop mode.
Keys keys(PanelKind kind, const Preferences& p);

// The saved origin with `size`: present when the x key holds something, and both values are
// numbers (a missing y reads 0). A position that overlaps no screen counts as none.
std::optional<CardBounds> saved(const UserDefaults& defaults, Keys keys, WidgetSize size,
                                const std::vector<CardBounds>& screens);

// Level, all-desktops, taskbar and pager, the same for both panels.
WindowHintSet hints(const Preferences& p);

// The floating widget's frame; absent without screens.
std::optional<CardBounds> widgetFrame(const Preferences& p, const UserDefaults& defaults,
                                      const std::vector<CardBounds>& screens);

// The desktop calendar's frame; `home` is the visible frame of the screen it belongs on
// (its own, else the widget's, else the primary). Absent without screens.
std::optional<CardBounds> calendarFrame(const UserDefaults& defaults, const CardBounds& home,
                                        const std::vector<CardBounds>& screens);

// Keeps the origin of a panel the user dragged, under the keys of the current mode; nothing
// while dragging is off.
void saveDragged(PanelKind kind, const Preferences& p, UserDefaults& defaults, const CardBounds& frame);

// Forgets every saved panel position.
void forget(UserDefaults& defaults);

}  // namespace PanelPlacement
}  // namespace qv
