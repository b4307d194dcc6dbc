/*
 * Turns the preferences, the market rates and the asset catalog into a plain value holding every
 * text, flag and row the tray menu shows. Texts come from the shell table in the preference
 * language, and the chevron and transparency settings are chosen here. Rows follow the order of
 * the watched assets in the preferences. Since the result is compared as a whole, a caller can
 * rebuild the menu only when something in it changed.
 */
#include "Taldorix/Launch/RateMenuModel.h"

#include <algorithm>
#include <cmath>

#include "Taldorix/Texts/ShellTexts.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/PriceText.h"

namespace qv {

namespace {

constexpr const char* tether = "tether";

// Gives a row's number only when the rate exists, holds a value, is finite and is positive; every
// other case is nullopt, and the price text gets nullopt to format.
std::optional<double> rowValue(const MarketState& market, const std::string& id) {
    const auto found = market.rates.find(id);
    if (found == market.rates.end()) return std::nullopt;
    // For tether the toman price is shown, not the usual price, so its row reads in toman.
    const auto value = id == tether ? found->second.tomanPrice : found->second.price;
    if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
    return value;
}

}  // namespace

RateMenuModel RateMenuModel::make(const Preferences& p, const MarketState& market, const std::vector<Asset>& catalog,
                                  bool connected, bool reduceTransparency) {
    using Texts::Shell;
    const Language language = p.language;
    const auto text = [language](Shell key) { return Texts::text(language, key); };
    RateMenuModel m;
    m.language = language;
    m.chevron = language.rightToLeft() ? "chevron.left" : "chevron.right";
    m.connected = connected;
    m.connectionLabel = text(connected ? Shell::connected : Shell::disconnected);
    m.connectionTooltip = text(connected ? Shell::connectedTooltip : Shell::reconnecting);
    m.quick = {Quick{"square.grid.2x2", text(Shell::desktopWidgets)}, Quick{"arrow.clockwise", text(Shell::refresh)},
               Quick{"calendar", text(Shell::calendar)}, Quick{"slider.horizontal.3", text(Shell::settings)}};
    m.showFloating = text(Shell::showFloating);
    m.calendarWidget = text(Shell::calendarWidget);
    m.hide = text(Shell::hide);
    m.resetPosition = text(Shell::resetPosition);
    m.converter = text(Shell::converter);
    m.checkUpdates = text(Shell::checkUpdates);
    m.quit = text(Shell::quit);
    m.poweredBy = text(Shell::poweredBy);
    // Reduced transparency gives a fully opaque background with no material; otherwise the
    // background is 0.95 opaque with material.
    m.backgroundOpacity = reduceTransparency ? 1.0 : 0.95;
    m.material = !reduceTransparency;

    for (const std::string& id : p.assets) {
        Row row;
        row.id = id;
        const auto asset = std::find_if(catalog.begin(), catalog.end(), [&](const Asset& a) { return a.id == id; });
        // An asset missing from the catalog still gets a row, titled by its bare id, and its price
        // is quoted with no asset.
        row.title = asset == catalog.end() ? id : asset->title(language);
        row.price = PriceText::quote(rowValue(market, id), asset == catalog.end() ? nullptr : &*asset, p.source,
                                     language);
        // Only the tether row gets the toman suffix and a second line. That line is the rate's
        // dollar text, or the no-dollar text when there is no tether rate at all.
        if (id == tether) {
            row.price += " " + text(Shell::toman);
            const auto quote = market.rates.find(tether);
            row.dollarLine = quote == market.rates.end() ? text(Shell::noDollar) : quote->second.dollarText(language);
        }
        row.tooltip = text(Shell::rateRowTooltip);
        row.accessibleName = row.title + ", " + row.price;
        m.rows.push_back(std::move(row));
    }
    return m;
}

}  // namespace qv
