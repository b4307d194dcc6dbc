/*
 * Writes a small JSON record of the priced watched assets, the receive time, the source and the
 * build version. It writes only while the marker file exists.
 */
#include "Taldorix/Store/LiveEvidence.h"

#include <system_error>

#include "WidgetCore/Build.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {

LiveEvidence::LiveEvidence(std::filesystem::path folder) : folder_(std::move(folder)) {}

// A failed existence check counts as a missing marker. Only assets with a price above zero are
// listed. With none priced, or when the write throws, `written_` stays false, so `record` tries
// again on the next frame.
void LiveEvidence::write(const Preferences& p, const MarketState& market, Instant at) {
    std::error_code error;
    if (!std::filesystem::exists(folder_ / ".verify-live-prices", error)) return;

    json::Json priced = json::Json::array();
    for (const auto& id : p.assets) {
        const auto rate = market.rates.find(id);
        if (rate != market.rates.end() && rate->second.price && *rate->second.price > 0) priced.push_back(id);
    }
    if (priced.empty()) return;

    try {
        json::Json evidence = {{"priced_assets", std::move(priced)},
                               {"received_at", at.unix()},
                               {"source", p.source},
                               {"version", Build::version()}};
        PrivateFiles::write(json::dump(evidence), folder_ / ("market-ready-" + Build::version() + ".json"));
        written_ = true;
    } catch (const std::exception&) {
        // Tried again with the next frame.
    }
}

}  // namespace qv
