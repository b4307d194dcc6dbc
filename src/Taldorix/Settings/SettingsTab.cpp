/*
 * Maps each SettingsTab to its stored name, title text key and symbol name through one constant
 * table; lookups by tab index the table directly, and parsing a stored name walks it.
 */
#include "Taldorix/Settings/SettingsTab.h"

#include "Taldorix/Texts/SettingsTexts.h"

namespace qv {
namespace {

struct TabRow {
    SettingsTab tab;
    std::string_view raw;
    Texts::Settings title;
    std::string_view symbol;
};

// Rows must follow the enum's declaration order, because row() indexes by the enum's integer
// value.
constexpr std::array<TabRow, 6> rows = {{
    {SettingsTab::watchlist, "watchlist", Texts::Settings::tabGeneral, "list.bullet"},
    {SettingsTab::widgets, "widgets", Texts::Settings::tabWidgets, "square.grid.2x2"},
    {SettingsTab::limits, "limits", Texts::Settings::tabLimits, "slider.horizontal.3"},
    {SettingsTab::alerts, "alerts", Texts::Settings::tabAlerts, "bell"},
    {SettingsTab::appearance, "appearance", Texts::Settings::tabAppearance, "paintpalette"},
    {SettingsTab::updates, "updates", Texts::Settings::tabUpdates, "arrow.down.circle"},
}};

// No bounds check: a value outside the six enumerators reads past the table.
const TabRow& row(SettingsTab tab) { return rows[static_cast<std::size_t>(tab)]; }

}  // namespace

std::string_view rawValue(SettingsTab tab) { return row(tab).raw; }

// Matching is exact, so "alerts" finds SettingsTab::alerts while "Alerts" or an empty name gives
// nullopt.
std::optional<SettingsTab> settingsTab(std::string_view raw) {
    for (const TabRow& r : rows)
        if (r.raw == raw) return r.tab;
    return std::nullopt;
}

// The tab titles are shown as written: none of them carries a letter that cleaning would fold.
std::string title(SettingsTab tab, Language language) { return Texts::text(language, row(tab).title); }

std::string_view symbol(SettingsTab tab) { return row(tab).symbol; }

}  // namespace qv
