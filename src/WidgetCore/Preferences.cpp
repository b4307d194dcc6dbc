#include "WidgetCore/Preferences.h"

#include "WidgetCore/Json.h"

namespace qv {
namespace {

using json::Json;

void readString(const Json& o, std::string_view key, std::string& field) {
    if (auto v = json::lenientString(o, key)) field = std::move(*v);
}

void readBool(const Json& o, std::string_view key, bool& field) {
    if (auto v = json::lenientBool(o, key)) field = *v;
}

void readInt(const Json& o, std::string_view key, std::int64_t& field) {
    if (auto v = json::lenientInt(o, key)) field = *v;
}

// All elements must be strings, or the default list stays.
void readAssets(const Json& o, std::vector<std::string>& field) {
    const Json* m = json::find(o, "assets");
    if (!m || !m->is_array()) return;
    std::vector<std::string> out;
    out.reserve(m->size());
    for (const auto& element : *m) {
        auto s = json::asString(element);
        if (!s) return;
        out.push_back(std::move(*s));
    }
    field = std::move(out);
}

// All entries must be valid thresholds, or the map stays empty.
void readThresholds(const Json& o, std::map<std::string, Threshold>& field) {
    const Json* m = json::find(o, "thresholds");
    if (!m || !m->is_object()) return;
    std::map<std::string, Threshold> out;
    try {
        for (auto it = m->begin(); it != m->end(); ++it) out[it.key()] = Threshold::fromJson(it.value());
    } catch (const DecodeError&) {
        return;
    }
    field = std::move(out);
}

}  // namespace

std::vector<std::string> Preferences::defaultAssets() { return {"usd-irt", "aed-irt", "gold-18k", "coin-emami"}; }

Preferences Preferences::fromJson(const Json& o) {
    json::requireObject(o, "preferences");
    Preferences p;
    readString(o, "source", p.source);
    readString(o, "font", p.font);
    readAssets(o, p.assets);
    readString(o, "theme", p.theme);
    // A file from before the appearance mark reads as version 0.
    p.macAppearanceVersion = json::lenientInt(o, "macAppearanceVersion").value_or(0);
    readString(o, "language", p.language);
    readString(o, "calendar", p.calendar);
    readBool(o, "compact", p.compact);
    readBool(o, "changeSound", p.changeSound);
    readBool(o, "pricePopup", p.pricePopup);
    readString(o, "popupTiming", p.popupTiming);
    readString(o, "popupPosition", p.popupPosition);
    readString(o, "desktopPosition", p.desktopPosition);
    readBool(o, "prayerSound", p.prayerSound);
    readString(o, "prayerCity", p.prayerCity);
    readInt(o, "movementSeconds", p.movementSeconds);
    readBool(o, "popupAnimation", p.popupAnimation);
    readBool(o, "movementColors", p.movementColors);
    readBool(o, "alerts", p.alerts);
    readBool(o, "alertSound", p.alertSound);
    readBool(o, "desktop", p.desktop);
    readBool(o, "floatingWidgetOnLaunch", p.floatingWidgetOnLaunch);
    readBool(o, "dragEnabled", p.dragEnabled);
    readBool(o, "topmost", p.topmost);
    readBool(o, "startup", p.startup);
    readBool(o, "autoUpdate", p.autoUpdate);
    readBool(o, "allSpaces", p.allSpaces);
    readBool(o, "menuBarPrice", p.menuBarPrice);
    readString(o, "background", p.background);
    readString(o, "foreground", p.foreground);
    readString(o, "accent", p.accent);
    readBool(o, "glassWidget", p.glassWidget);
    readThresholds(o, p.thresholds);
    return p;
}

json::OrderedJson Preferences::toJson() const {
    json::OrderedJson o;
    o["font"] = font;
    o["macAppearanceVersion"] = macAppearanceVersion;
    o["source"] = source;
    o["assets"] = assets;
    o["theme"] = theme;
    o["language"] = language;
    o["calendar"] = calendar;
    o["compact"] = compact;
    o["changeSound"] = changeSound;
    o["pricePopup"] = pricePopup;
    o["popupTiming"] = popupTiming;
    o["popupAnimation"] = popupAnimation;
    o["movementColors"] = movementColors;
    o["alerts"] = alerts;
    o["alertSound"] = alertSound;
    o["popupPosition"] = popupPosition;
    o["desktopPosition"] = desktopPosition;
    o["prayerSound"] = prayerSound;
    o["prayerCity"] = prayerCity;
    o["movementSeconds"] = movementSeconds;
    o["desktop"] = desktop;
    o["floatingWidgetOnLaunch"] = floatingWidgetOnLaunch;
    o["dragEnabled"] = dragEnabled;
    o["topmost"] = topmost;
    o["startup"] = startup;
    o["autoUpdate"] = autoUpdate;
    o["allSpaces"] = allSpaces;
    o["menuBarPrice"] = menuBarPrice;
    o["background"] = background;
    o["foreground"] = foreground;
    o["accent"] = accent;
    o["glassWidget"] = glassWidget;
    auto limits = json::OrderedJson::object();
    for (const auto& [id, threshold] : thresholds) limits[id] = threshold.toJson();
    o["thresholds"] = std::move(limits);
    return o;
}

bool Preferences::validColor(std::string_view text) {
    if (text.empty()) return true;
    if (text.size() != 7 || text[0] != '#') return false;
    for (char c : text.substr(1)) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace qv
