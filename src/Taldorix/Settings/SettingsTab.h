#pragma once

// The six pages of the Settings window, in the sidebar's order, with their titles and symbols.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Language.h"

namespace qv {

enum class SettingsTab { watchlist, widgets, limits, alerts, appearance, updates };

inline constexpr std::array<SettingsTab, 6> allSettingsTabs = {
    SettingsTab::watchlist, SettingsTab::widgets,    SettingsTab::limits,
    SettingsTab::alerts,    SettingsTab::appearance, SettingsTab::updates,
};

std::string_view rawValue(SettingsTab tab);
std::optional<SettingsTab> settingsTab(std::string_view raw);
std::string title(SettingsTab tab, Language language);
std::string_view symbol(SettingsTab tab);

}  // namespace qv
