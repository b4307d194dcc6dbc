/*
 * Decodes price frames and merges them into the kept rates and per-asset price trails. apply
 * checks the frame against the preferences and walks its items into copies of rates and trails. It
 * assigns the copies back only after the loop has finished without throwing, so a frame that
 * throws leaves both maps unchanged. It returns the direction each watched price moved. retain
 * prunes rates and trails to the given ids, or empties them when the source changes.
 */
#include "WidgetCore/MarketState.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/Preferences.h"

namespace qv {

Frame::Frame(std::string type_, std::string source_, std::vector<Rate> items_,
             std::optional<std::string> macOSVersion_)
    : type(std::move(type_)), source(std::move(source_)), items(std::move(items_)),
      macOSVersion(std::move(macOSVersion_)) {}

Frame Frame::fromJson(const json::Json& v) {
    json::requireObject(v, "frame");
    Frame f;
    f.type = json::requireString(v, "type");
    f.source = json::requireString(v, "source");
    // find treats a null "items" like a missing one, so both give this error; a present non-array
    // fails in requireArray.
    const json::Json* items = json::find(v, "items");
    if (!items) throw DecodeError("member \"items\": expected an array");
    json::requireArray(*items, "items");
    f.items.reserve(items->size());
    for (const auto& item : *items) f.items.push_back(Rate::fromJson(item));
    f.macOSVersion = json::optionalString(v, "macos_version");
    return f;
}

MarketError::MarketError(Kind kind)
    : std::runtime_error(kind == Kind::invalidFrame ? "invalid price frame" : "invalid rate"), kind_(kind) {}

std::map<std::string, int> MarketState::apply(const Frame& frame, const Preferences& preferences, Instant now) {
    using Kind = MarketError::Kind;
    // Frame-level checks: a wrong type, a source other than the preferred one, or more than
    // maxItems items fails before any item is read.
    if (frame.type != "snapshot" && frame.type != "update") throw MarketError(Kind::invalidFrame);
    if (frame.source != preferences.source) throw MarketError(Kind::invalidFrame);
    if (frame.items.size() > maxItems) throw MarketError(Kind::invalidFrame);

    // Works on copies so that a throw partway through the items leaves rates and trails as they
    // were.
    auto workingRates = rates;
    auto workingTrails = trails;
    std::map<std::string, int> moved;
    std::set<std::string> seen;
    const auto& watched = preferences.assets;

    for (const Rate& item : frame.items) {
        // A repeated id fails the frame even for an asset nobody watches.
        if (!seen.insert(item.id).second) throw MarketError(Kind::invalidFrame);
        if (std::find(watched.begin(), watched.end(), item.id) == watched.end()) continue;

        // A price or change that is present must be finite, and the price must not be negative.
        // Any other value fails the whole frame.
        if (item.price && (!std::isfinite(*item.price) || *item.price < 0)) throw MarketError(Kind::invalidRate);
        if (item.changePercent && !std::isfinite(*item.changePercent)) throw MarketError(Kind::invalidRate);

        // Zero or missing prices and undated items are skipped without error.
        if (!item.price || *item.price == 0) continue;
        auto observed = item.date();
        if (!observed) continue;
        // An observation more than 60 seconds after `now` fails the frame.
        if (now + 60 < *observed) throw MarketError(Kind::invalidRate);

        auto stored = workingRates.find(item.id);
        std::optional<Instant> previous;
        if (stored != workingRates.end()) previous = stored->second.date();
        const bool fresh = !item.stale(now, frame.source);
        const auto value = item.cardPrice();

        if (previous) {
            const Rate& old = stored->second;
            if (*observed < *previous) continue;  // an older re-send
            if (*observed == *previous) {
                // Only an identical re-send of the same observation is taken.
                if (!old.price || *old.price != *item.price || old.tomanPrice != item.tomanPrice) continue;
            } else if (fresh && value) {
                auto oldValue = old.cardPrice();
                if (oldValue && *oldValue != *value) moved[item.id] = *value > *oldValue ? 1 : -1;
            }
        }

        workingRates.insert_or_assign(item.id, item);

        if (fresh && value) {
            auto& trail = workingTrails[item.id];
            // Only a strictly newer observation extends the trail, so an identical re-send adds no
            // point.
            if (trail.empty() || trail.back().at < *observed) {
                trail.push_back(RatePoint{*observed, *value});
                // Keeps the newest trailLength points by dropping the oldest from the front.
                if (trail.size() > trailLength) trail.erase(trail.begin(), trail.end() - trailLength);
            }
        }
    }

    rates = std::move(workingRates);
    trails = std::move(workingTrails);
    return moved;
}

void MarketState::retain(const std::vector<std::string>& ids, bool sourceChanged) {
    // A change of source drops everything, whatever the ids are.
    if (sourceChanged) {
        rates.clear();
        trails.clear();
        return;
    }
    auto keep = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    // Keeps only entries whose id appears in `ids`, in both maps alike.
    std::erase_if(rates, [&](const auto& entry) { return !keep(entry.first); });
    std::erase_if(trails, [&](const auto& entry) { return !keep(entry.first); });
}

}  // namespace qv
