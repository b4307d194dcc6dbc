/*
 * Loads and saves the user's preferences file and keeps the login item in step with the startup
 * setting. initial reads the file leniently, migrates the old appearance and normalises the result
 * against the bundled catalog. write validates colours and thresholds, normalises the same way and
 * writes the JSON. It returns the written settings, or publishes the reason in error. error and
 * startupWarning change only through publish, which assigns the value and then emits the matching
 * signal.
 */
#include "Taldorix/Store/SettingsSaver.h"

#include <algorithm>
#include <cmath>

#include "Platform/LoginStartup.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Store/Publish.h"
#include "Taldorix/Texts/StoreTexts.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {

namespace {

// No text, or any exception from reading, parsing or fromJson, gives the default preferences.
Preferences readSettings(const std::filesystem::path& url) {
    try {
        auto text = PrivateFiles::read(url, AppStore::settingsLimit);
        if (text) return Preferences::fromJson(json::parse(*text));
    } catch (const std::exception&) {}
    return Preferences();
}

// Settings written before the appearance mark: the old default theme "pearl" without custom
// colours meant "follow the system", which is what "system" now says.
void migrateAppearance(Preferences& preferences) {
    // The version mark makes this run once per file. It is stored only when a later save writes
    // these settings.
    if (preferences.macAppearanceVersion != 0) return;
    if (preferences.theme == "pearl" && preferences.background.empty() && preferences.foreground.empty() &&
        preferences.accent.empty())
        preferences.theme = "system";
    preferences.macAppearanceVersion = 1;
}

// Examples: above 100 with below 90 passes; above 0 with below 90 passes (only one limit is set);
// both 0 passes. Above 90 with below 100, equal non-zero limits, negatives and NaN are all
// rejected.
bool validThreshold(const Threshold& t) {
    return std::isfinite(t.above) && std::isfinite(t.below) && t.above >= 0 && t.below >= 0 &&
           (t.above == 0 || t.below == 0 || t.above > t.below);
}

}  // namespace

SettingsSaver::SettingsSaver(std::filesystem::path url, std::vector<Asset> catalog,
                             std::shared_ptr<LoginStartup> loginStartup, QObject* parent)
    : QObject(parent),
      url_(std::move(url)),
      catalog_(std::move(catalog)),
      loginStartup_(std::move(loginStartup)) {}

SettingsSaver::~SettingsSaver() = default;

Preferences SettingsSaver::initial(const Preferences* given) const {
    Preferences preferences = given ? *given : readSettings(url_);
    migrateAppearance(preferences);
    preferences.normalize(catalog_);
    return preferences;
}

std::optional<Preferences> SettingsSaver::write(const Preferences& edited, Language language) {
    // Cleared first, so every write emits errorChanged and a successful one leaves an empty
    // message.
    setError({});
    if (!Preferences::validColor(edited.background) || !Preferences::validColor(edited.foreground) ||
        !Preferences::validColor(edited.accent)) {
        setError(Texts::text(language, Texts::Store::invalidColor));
        return std::nullopt;
    }
    // Only the threshold values are checked, not the asset ids they are keyed by.
    if (!std::all_of(edited.thresholds.begin(), edited.thresholds.end(),
                     [](const auto& entry) { return validThreshold(entry.second); })) {
        setError(Texts::text(language, Texts::Store::invalidThreshold));
        return std::nullopt;
    }

    // Against the bundled catalog, as at creation and in the snapshot: an asset only the
    // service knows would be missing from the widgets and dropped at the next start.
    Preferences clean = edited;
    clean.normalize(catalog_);
    try {
        // The normalised copy is what gets serialised, so the file and the returned settings
        // match.
        PrivateFiles::write(json::dump(clean.toJson()), url_);
    } catch (const std::exception& error) {
        setError(error.what());
        return std::nullopt;
    }
    return clean;
}

void SettingsSaver::setError(std::string value) {
    publish(*this, error_, std::move(value), &SettingsSaver::errorChanged);
}

void SettingsSaver::synchronizeStartup(bool startup, bool explicitChange, Language language) {
    // A missing LoginStartup counts as a failure and shows the warning. The warning is published
    // on every call and is empty on success.
    const bool ok = loginStartup_ && loginStartup_->apply(startup, explicitChange);
    publish(*this, startupWarning_, ok ? std::string() : Texts::text(language, Texts::Store::loginItem),
            &SettingsSaver::startupWarningChanged);
}

}  // namespace qv
