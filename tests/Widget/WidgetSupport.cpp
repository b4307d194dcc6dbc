/*
 * Builds the shared widget fixtures around one constant moment, so quotes, trails and footers all
 * agree on "now" and on how old a quote is. Cards get a fixed rising price.
 */
#include "Widget/WidgetSupport.h"

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Resources.h"

namespace qv::widgettest {

Instant testNow() { return Instant::fromUnix(1764066600); }

Palette palette(const Preferences& p, bool dark) { return Palette(p, dark, QColor(0x76, 0x67, 0xDC)); }

Preferences settings(const std::string& language, bool compact) {
    Preferences p;
    p.language = Language::fromCode(language);
    p.compact = compact;
    return p;
}

Rate fresh(const std::string& id, std::optional<double> price, std::optional<double> change) {
    // Only the id, price, observation time and change are given; the other optional fields stay
    // empty.
    return Rate(id, price, iso8601::format(testNow() + -60, true), false, change, std::nullopt, std::nullopt);
}

RateCardInput card(const std::string& id, const Preferences& p) {
    RateCardInput in(id, p, palette(p));
    in.storeSource = p.source;
    in.storeLanguage = p.language;
    in.now = testNow();
    // The last catalog entry with a matching id wins; an unknown id leaves the asset at its
    // default.
    for (const Asset& asset : Resources::catalog())
        if (asset.id == id) in.asset = asset;
    in.rate = fresh(id, 60000);
    // A rising trail over the last two minutes that ends at the card's own price of 60,000.
    in.trail = {{testNow() + -120, 59000}, {testNow() + -60, 59500}, {testNow(), 60000}};
    in.movement = 1;
    in.strength = 1;
    in.badge = {1, -1, 0.5};
    in.pulse = 1.02;
    return in;
}

}  // namespace qv::widgettest
