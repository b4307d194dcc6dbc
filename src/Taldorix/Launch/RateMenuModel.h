#pragma once

// What the tray's menu window shows, worked out from the store's values: the header with the
// connection state, the quick actions, one row per watched asset with its live price, and the
// texts of every other item in the interface language.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/Language.h"

namespace qv {

struct Asset;
struct MarketState;
struct Preferences;

struct RateMenuModel {
    struct Quick {
        std::string symbol;
        std::string title;  // tooltip and accessible name; not drawn
        bool operator==(const Quick&) const = default;
    };
    struct Row {
        std::string id;
        std::string title;
        std::string price;
        std::optional<std::string> dollarLine;  // "tether" only
        std::string tooltip;
        std::string accessibleName;
        bool operator==(const Row&) const = default;
    };

    static constexpr double width = 344;

    Language language;
    std::string chevron;  // points by the reading direction
    bool connected = false;
    std::string connectionLabel;
    std::string connectionTooltip;
    std::array<Quick, 4> quick;  // desktop widgets, refresh, calendar, settings
    std::string showFloating;
    std::string calendarWidget;
    std::vector<Row> rows;
    std::string hide;
    std::string resetPosition;
    std::string converter;
    std::string checkUpdates;
    std::string quit;
    std::string poweredBy;
    double backgroundOpacity = 0.95;  // 1 with reduced transparency, then no material either
    bool material = true;

    static RateMenuModel make(const Preferences& preferences, const MarketState& market,
                              const std::vector<Asset>& catalog, bool connected, bool reduceTransparency);

    bool operator==(const RateMenuModel&) const = default;
};

// The maker, credited at the foot of the menu.
inline constexpr const char* makerName = "Taldorix";
inline constexpr const char* makerAddress = "taldorix.ir";

}  // namespace qv
