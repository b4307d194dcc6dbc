#pragma once

// The service's market: the catalog and prices that move by a random walk from realistic
// starting values, the same for every caller, with daily history and announcements.

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "WidgetCore/Asset.h"
#include "WidgetCore/JsonFwd.h"

namespace sim {

class MarketData {
public:
    static const std::vector<std::string>& sources();

    // `catalogFile` is read when present; otherwise a small built-in catalog is used.
    MarketData(const std::string& catalogFile, std::uint64_t seed);

    const std::vector<qv::Asset>& catalog() const { return catalog_; }
    const qv::Asset* asset(const std::string& id) const;

    // One quote in the service's JSON form, the walk advanced to `now` (Unix seconds).
    qv::json::OrderedJson quote(const std::string& source, const std::string& id, double now);
    // Daily closing prices, oldest first, ending today (Tehran's date); `days` in 1 ... 365.
    qv::json::OrderedJson history(const std::string& source, const std::string& id, int days, double now);

    qv::json::OrderedJson announcements(double now) const;

    // How often the walks take a step, in seconds (10 unless set).
    void setStep(double seconds) { step_ = seconds; }
    std::optional<qv::json::OrderedJson> article(const std::string& id) const;

private:
    struct Walk {
        double value = 0;   // the asset's price in its unit (toman, or US dollars for crypto)
        double open = 0;    // the value the day's change is measured from
        double volatility = 0;
        double lastStep = 0;  // Unix seconds of the last step
        std::uint64_t seed = 0;
    };

    Walk& walk(const std::string& id, double now);
    double sourceFactor(const std::string& source) const;
    bool dollarPriced(const qv::Asset& asset) const;

    std::vector<qv::Asset> catalog_;
    std::map<std::string, Walk> walks_;
    std::mt19937_64 random_;
    std::uint64_t seed_;
    double step_ = 10;  // seconds between two steps of a walk
};

}  // namespace sim
