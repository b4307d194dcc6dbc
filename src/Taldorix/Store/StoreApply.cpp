// One price frame into the store: the market state and everything that follows a move.

#include <QUuid>

#include <algorithm>

#include "Platform/Notifications.h"
#include "Taldorix/Store/StoreState.h"
#include "Taldorix/Texts/StoreTexts.h"
#include "WidgetCore/PricePopup.h"

namespace qv {

// The market state takes the frame first. Each consumer is then fed the per-asset change map it
// returned: live evidence (only after start), pulses, movement highlights, price popups, threshold
// notifications and sound gathering. p is the settings the frame was requested with.
void AppStore::apply(const Frame& frame, const Preferences& p) {
    auto& d = *d_;
    // The old rates are copied before the market changes, so popups and thresholds can compare old
    // and new.
    const auto previous = d.market.rates;
    const Instant now = d.env.clock->now();
    const auto changes = d.market.apply(frame, p, now);  // a refused frame changes nothing
    emit marketChanged();

    if (d.started) d.liveEvidence.record(p, d.market, now);
    if (frame.macOSVersion) d.updater->announced(*frame.macOSVersion);
    d.badgePulses.record(changes, now);
    d.cardPulses.record(changes, p.assets, now);
    setNow(now);
    d.widgetPublisher->markPending();
    d.movementHighlights.record(changes, now, static_cast<double>(d.preferences.movementSeconds));
    emit movementHighlightsChanged();

    d.popups->present(PricePopup::quotes(changes, d.market.rates, p.assets, previous), d.preferences);

    std::vector<std::string> crossed;
    if (d.preferences.alerts) crossed = notifyThresholds(changes, p, previous);

    // changeSound wins, and every moved asset is gathered. Only when it is off and alertSound is
    // on are just the crossed assets gathered, and with alerts off that list is empty.
    if (d.preferences.changeSound) {
        std::vector<std::string> moved;
        moved.reserve(changes.size());
        for (const auto& entry : changes) moved.push_back(entry.first);
        d.sounds.gather(moved, now);
    } else if (d.preferences.alertSound) {
        d.sounds.gather(crossed, now);
    }
}

// The limits compare card values, so tether's are in toman like its card.
std::vector<std::string> AppStore::notifyThresholds(const std::map<std::string, int>& changes, const Preferences& p,
                                                    const std::map<std::string, Rate>& previous) {
    auto& d = *d_;
    std::vector<std::string> crossed;
    const Language language = d.preferences.language;
    // Only assets in p.assets are checked. Each needs an old rate, a new rate and a threshold
    // entry, or it is skipped.
    for (const auto& id : p.assets) {
        if (!changes.count(id)) continue;
        const auto before = previous.find(id);
        const auto after = d.market.rates.find(id);
        const auto limits = d.preferences.thresholds.find(id);
        if (before == previous.end() || after == d.market.rates.end() || limits == d.preferences.thresholds.end())
            continue;
        const auto oldValue = before->second.cardPrice();
        const auto newValue = after->second.cardPrice();
        // Card prices are compared. A missing card price on either side skips the asset.
        if (!oldValue || !newValue || !limits->second.crossed(*oldValue, *newValue)) continue;

        if (d.env.notifications) {
            const auto asset =
                std::find_if(d.catalog.begin(), d.catalog.end(), [&](const Asset& a) { return a.id == id; });
            NotificationRequest request;
            request.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
            // The title falls back to the raw id when the catalog has no such asset. Each
            // notification gets a fresh UUID.
            request.title = asset == d.catalog.end() ? id : asset->title(language);
            request.body = Texts::format(language, Texts::Store::thresholdCrossed, {quote(newValue, id)});
            d.env.notifications->post(request);
        }
        // The id is recorded even without a notification service, so the alert sound still gathers
        // it.
        crossed.push_back(id);
    }
    return crossed;
}

// Returns 0 while movement colours are off. Otherwise the strength is taken at the store's current
// now.
double AppStore::movementStrength(std::string_view id) const {
    const auto& d = *d_;
    if (!d.preferences.movementColors) return 0;
    return d.movementHighlights.strength(id, d.now);
}

}  // namespace qv
