#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Language.h"
#include "WidgetCore/PopupDuration.h"
#include "WidgetCore/Rate.h"

namespace qv {

struct Asset;
struct PrayerCity;

// The user's settings. Read leniently (a bad member keeps its default), brought into
// range only by normalize(). The language and the popup timing are closed choices: a code
// the file does not know reads as the default, as normalize() would make it.
struct Preferences {
    std::string source = "vantiro";
    std::string font = "yekan";
    std::vector<std::string> assets = defaultAssets();
    std::string theme = "system";
    std::int64_t macAppearanceVersion = 1;
    Language language = Language::persian;
    std::string calendar = "both";
    bool compact = false;
    bool changeSound = true;
    bool pricePopup = true;
    PopupDuration popupTiming = PopupDuration::normal;
    std::string popupPosition = "top-right";
    std::string desktopPosition = "top-right";
    bool prayerSound = true;
    std::string prayerCity = "112931";
    std::int64_t movementSeconds = 30;
    bool popupAnimation = true;
    bool movementColors = true;
    bool alerts = false;
    bool alertSound = true;
    bool desktop = true;
    bool floatingWidgetOnLaunch = false;
    bool dragEnabled = true;
    bool topmost = false;
    bool startup = true;
    bool autoUpdate = true;
    bool allSpaces = true;
    bool menuBarPrice = true;
    std::string background;
    std::string foreground;
    std::string accent;
    bool glassWidget = false;
    std::map<std::string, Threshold> thresholds;

    static std::vector<std::string> defaultAssets();

    // Fails (DecodeError) only when the value is not an object.
    static Preferences fromJson(const json::Json& value);
    // All 33 members, always, in the stored order.
    json::OrderedJson toJson() const;

    // Empty, or "#" and exactly six hexadecimal digits.
    static bool validColor(std::string_view text);

    // Brings every field into its allowed set against the catalog, the prayer city list and
    // the theme ids (both loaded once per process). Normalising twice changes nothing.
    void normalize(const std::vector<Asset>& catalog);
    void normalize(const std::vector<Asset>& catalog, const std::vector<PrayerCity>& cities,
                   const std::vector<std::string>& themeNames);

    bool operator==(const Preferences&) const = default;
};

}  // namespace qv
