/*
 * Turns a stored JSON object into Preferences and back, and brings a loaded set into range.
 * Reading is lenient member by member: each small reader assigns its field only when the key holds
 * a value of the right kind, so a missing or mistyped member keeps its default. The asset list and
 * the threshold map are taken whole or not at all. normalize() runs after fromJson and pulls each
 * field into its allowed set against the asset catalog, the prayer city list and the theme names.
 * toJson writes every field back, with the thresholds as a nested object.
 */
#include "WidgetCore/Preferences.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "WidgetCore/Asset.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrayerTimes.h"
#include "WidgetCore/Theme.h"

namespace qv {
namespace {

using json::Json;

// Leaves the field untouched when the key is missing or json::lenientString gives nothing for it.
void readString(const Json& o, std::string_view key, std::string& field) {
    if (auto v = json::lenientString(o, key)) field = std::move(*v);
}

// "fa" or "en"; any other text keeps the default (Persian).
void readLanguage(const Json& o, Language& field) {
    const auto v = json::lenientString(o, "language");
    if (v == "fa" || v == "en") field = Language::fromCode(*v);
}

// An unknown timing code leaves the field as it was, because popupDuration::fromCode returns
// nothing for it.
void readPopupTiming(const Json& o, PopupDuration& field) {
    if (auto v = json::lenientString(o, "popupTiming"))
        if (auto duration = popupDuration::fromCode(*v)) field = *duration;
}

void readBool(const Json& o, std::string_view key, bool& field) {
    if (auto v = json::lenientBool(o, key)) field = *v;
}

void readInt(const Json& o, std::string_view key, std::int64_t& field) {
    if (auto v = json::lenientInt(o, key)) field = *v;
}

// All elements must be strings, or the default list stays.
void readAssets(const Json& o, std::vector<std::string>& field) {
    // One non-string element, as in ["usd-irt", 5], rejects the whole array, so a partial list is
    // never stored. An empty array is accepted here and left to knownAssets to refill.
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
    // Entries go into a scratch map first. A DecodeError from any entry abandons that map, and the
    // field keeps what it held before, which is the empty default when called from fromJson.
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

// The first allowed value is the fallback, so the list must be non-empty and start with the
// default; an unknown font becomes "yekan".
void keepOneOf(std::string& field, std::initializer_list<std::string_view> allowed) {
    if (std::find(allowed.begin(), allowed.end(), field) == allowed.end()) field = std::string(*allowed.begin());
}

template <typename List>
bool holds(const List& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Keeps wanted ids that are in the catalog, in their order, dropping repeats and stopping at six.
// For example, wanted {"gold-18k", "x", "gold-18k"} gives {"gold-18k"} when only "x" is unknown.
// If nothing survives, the default ids found in the catalog are used, then the catalog's first
// entry. With an empty catalog the result stays empty.
std::vector<std::string> knownAssets(const std::vector<std::string>& wanted, const std::vector<Asset>& catalog) {
    auto known = [&](std::string_view id) {
        return std::any_of(catalog.begin(), catalog.end(), [&](const Asset& a) { return a.id == id; });
    };
    std::vector<std::string> out;
    for (const auto& id : wanted)
        if (out.size() < 6 && known(id) && !holds(out, id)) out.push_back(id);
    if (out.empty())
        for (const auto& id : Preferences::defaultAssets())
            if (known(id)) out.push_back(id);
    if (out.empty() && !catalog.empty()) out.push_back(catalog.front().id);
    return out;
}

// Both bounds must be finite and non-negative. A zero on either side is accepted whatever the
// other is. Otherwise above must exceed below, so above 100 with below 90 passes, and above 90
// with below 100 fails.
bool usableThreshold(const Threshold& t) {
    if (!std::isfinite(t.above) || !std::isfinite(t.below) || t.above < 0 || t.below < 0) return false;
    return t.above == 0 || t.below == 0 || t.above > t.below;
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
    readLanguage(o, p.language);
    readString(o, "calendar", p.calendar);
    readBool(o, "compact", p.compact);
    readBool(o, "changeSound", p.changeSound);
    readBool(o, "pricePopup", p.pricePopup);
    readPopupTiming(o, p.popupTiming);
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

// Writes every field under its key as it is now, without normalising. Language and popup timing go
// out as their codes, and thresholds as an object keyed by asset id, each through
// Threshold::toJson.
json::OrderedJson Preferences::toJson() const {
    json::OrderedJson o;
    o["font"] = font;
    o["macAppearanceVersion"] = macAppearanceVersion;
    o["source"] = source;
    o["assets"] = assets;
    o["theme"] = theme;
    o["language"] = std::string(language.code());
    o["calendar"] = calendar;
    o["compact"] = compact;
    o["changeSound"] = changeSound;
    o["pricePopup"] = pricePopup;
    o["popupTiming"] = std::string(popupDuration::code(popupTiming));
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

// Accepts "" (no custom colour) and forms like "#1a2B3c". "#12345" fails on length, and "#12345g"
// fails on its last digit.
bool Preferences::validColor(std::string_view text) {
    if (text.empty()) return true;
    if (text.size() != 7 || text[0] != '#') return false;
    for (char c : text.substr(1)) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

// Uses the process-wide prayer city list and theme names.
void Preferences::normalize(const std::vector<Asset>& catalog) {
    normalize(catalog, PrayerTimes::cities(), Theme::names());
}

void Preferences::normalize(const std::vector<Asset>& catalog, const std::vector<PrayerCity>& cities,
                            const std::vector<std::string>& themeNames) {
    keepOneOf(font, {"yekan", "arad"});
    keepOneOf(popupPosition, {"top-right", "bottom-right"});
    keepOneOf(desktopPosition, {"top-right", "bottom-right"});
    // Any other interval, such as 45 or 0, falls back to 30.
    if (movementSeconds != 30 && movementSeconds != 60 && movementSeconds != 120) movementSeconds = 30;
    // Without a usable city list the default id stays, and prayer features stay off.
    auto city = PrayerTimes::city(cities, prayerCity);
    prayerCity = city ? city->id : std::string(PrayerTimes::defaultCityId);
    // Assets are normalised before the threshold pass at the end, which drops thresholds for ids
    // no longer in the list.
    assets = knownAssets(assets, catalog);
    keepOneOf(source, {"vantiro", "bonbast", "talair", "tgju"});
    keepOneOf(calendar, {"both", "jalali", "gregorian"});
    // Retired theme ids are mapped to their replacements before the membership check, so "ocean"
    // becomes "cobalt" rather than the fallback. Only the first match applies.
    static const std::pair<std::string_view, std::string_view> retired[] = {
        {"sonoma", "aurora"}, {"ocean", "cobalt"}, {"sand", "pearl"}, {"lavender", "aurora"}};
    for (const auto& [from, to] : retired)
        if (theme == from) {
            theme = to;
            break;
        }
    if (!holds(themeNames, theme)) theme = "pearl";
    // Desktop mode and topmost are never left on together; desktop wins.
    if (desktop) topmost = false;
    // A colour that fails validColor is emptied, not replaced with another value.
    for (std::string* colour : {&background, &foreground, &accent})
        if (!validColor(*colour)) colour->clear();
    // Removes thresholds for assets outside the normalised list and those that usableThreshold
    // rejects.
    std::erase_if(thresholds, [&](const auto& entry) {
        return !holds(assets, entry.first) || !usableThreshold(entry.second);
    });
}

}  // namespace qv
