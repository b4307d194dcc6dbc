// Saving the settings and the small services the windows call.

#include <algorithm>

#include "Platform/Notifications.h"
#include "Platform/UserDefaults.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Store/StoreState.h"
#include "Taldorix/Texts/StoreTexts.h"
#include "WidgetCore/PriceText.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {

void AppStore::save(const Preferences& edited) {
    auto& d = *d_;
    // Messages follow the settings in force, not the edited copy.
    const auto written = d.settings->write(edited, d.preferences.language);
    if (!written) return;
    const Preferences& clean = *written;

    const Preferences old = d.preferences;
    // True only for an off-to-on switch, which also triggers an immediate update check further
    // down.
    const bool turnedOn = clean.autoUpdate && !old.autoUpdate;
    const bool sourceChanged = clean.source != old.source;
    // A new source or a new asset list trims the market state, highlights and pulses to the assets
    // that remain, then reconnects.
    const bool changed = sourceChanged || clean.assets != old.assets;

    if (clean.desktopPosition != old.desktopPosition) {
        // The widget is placed afresh in the new corner.
        d.env.defaults->remove(defaultsKey::widgetDesktopX);
        d.env.defaults->remove(defaultsKey::widgetDesktopY);
    }
    // The widget font follows the saved family and language before the change is announced.
    WidgetFont::setFamily(clean.font);
    WidgetFont::setLanguage(clean.language);
    d.preferences = clean;
    emit preferencesChanged();

    if (changed) {
        d.market.retain(clean.assets, sourceChanged);
        emit marketChanged();
        d.movementHighlights.retain(clean.assets, sourceChanged);
        emit movementHighlightsChanged();
        d.badgePulses.retain(clean.assets, sourceChanged);
        d.cardPulses.retain(clean.assets, sourceChanged);
        reconnect();
    }

    // Runs on every save, whatever changed: the open price popups close and pending rate sounds
    // are dropped.
    d.popups->dismiss();
    d.sounds.dropRates();

    if (clean.alerts && d.env.notifications) d.env.notifications->requestAuthorization();
    if (clean.language != old.language) registerReminderActions();
    // true marks the startup change as the user's own.
    if (clean.startup != old.startup) synchronizeStartup(true);

    d.updater->setAutomatic(clean.autoUpdate);
    if (turnedOn) d.updater->check(false);

    if (d.env.configureWindows) d.env.configureWindows();
    publishSnapshot(true);
}

void AppStore::synchronizeStartup(bool explicitChange) {
    d_->settings->synchronizeStartup(d_->preferences.startup, explicitChange, d_->preferences.language);
}

// Falls back to the product name in three cases: the menu price is off or no assets are chosen,
// the first asset has no rate, or its rate has no card price. Otherwise it shows the quote of the
// first asset.
std::string AppStore::menuTitle() const {
    const auto& d = *d_;
    if (!d.preferences.menuBarPrice || d.preferences.assets.empty()) return Texts::text(d.preferences.language, Texts::Store::productName);
    const auto found = d.market.rates.find(d.preferences.assets.front());
    if (found == d.market.rates.end()) return Texts::text(d.preferences.language, Texts::Store::productName);
    const auto value = found->second.cardPrice();
    if (!value) return Texts::text(d.preferences.language, Texts::Store::productName);
    return quote(value, d.preferences.assets.front());
}

// An id missing from the catalog passes a null asset to PriceText::quote.
std::string AppStore::quote(std::optional<double> price, std::string_view id) const {
    const auto& d = *d_;
    const auto asset = std::find_if(d.catalog.begin(), d.catalog.end(), [&](const Asset& a) { return a.id == id; });
    return PriceText::quote(price, asset == d.catalog.end() ? nullptr : &*asset, d.preferences.source,
                            d.preferences.language);
}

// Does nothing when there is no rate, no card price or no clipboard hook.
void AppStore::copyPrice(std::string_view id) const {
    const auto& d = *d_;
    const auto found = d.market.rates.find(std::string(id));
    if (found == d.market.rates.end()) return;
    const auto value = found->second.cardPrice();
    if (!value || !d.env.copyText) return;
    d.env.copyText(quote(value, id));
}

// Empty when movement colours are off, so views draw no directions.
std::map<std::string, int> AppStore::movements() const {
    const auto& d = *d_;
    if (!d.preferences.movementColors) return {};
    return d.movementHighlights.directions(d.now);
}

WidgetSnapshot AppStore::widgetSnapshot() const {
    const auto& d = *d_;
    // The snapshot carries notesReadFailed, so the widget can tell unreadable notes from no notes.
    return WidgetSnapshot(d.preferences, d.market, d.calendarNotes, d.notesReadFailed, d.now);
}

// The sound schedule is given the clock's current time, not the store's last tick time.
void AppStore::playNewsSound() { d_->sounds.playNews(d_->env.clock->now()); }
void AppStore::playPrayerSound() { d_->sounds.playPrayer(d_->env.clock->now()); }

}  // namespace qv
