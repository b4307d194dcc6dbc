#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "WidgetCore/Instant.h"
#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Language.h"

namespace qv {

// One price quote of one asset, as the market service sends it.
struct Rate {
    std::string id;
    std::optional<double> price;        // for "tether": US dollars
    std::optional<double> tomanPrice;
    std::optional<double> changePercent;
    std::optional<std::string> observedAt;
    bool isStale = false;
    std::optional<std::int64_t> staleAfterSeconds;

    Rate() = default;
    Rate(std::string id, std::optional<double> price, std::optional<std::string> observedAt, bool isStale,
         std::optional<double> changePercent, std::optional<std::int64_t> staleAfterSeconds,
         std::optional<double> tomanPrice);

    // Strict: a present member of the wrong type fails the quote.
    static Rate fromJson(const json::Json& value);
    json::OrderedJson toJson() const;

    std::optional<Instant> date() const;
    bool stale(Instant now, std::string_view source) const;
    // The value a card shows: the toman price of tether, the price of every other asset.
    std::optional<double> cardPrice() const;
    std::string dollarText(Language language) const;

    bool operator==(const Rate&) const = default;
};

// The alert limits of one asset; 0 turns a side off.
struct Threshold {
    double above = 0;
    double below = 0;

    static Threshold fromJson(const json::Json& value);
    json::OrderedJson toJson() const;

    bool crossed(double from, double to) const;
    int zone(double price) const;

    bool operator==(const Threshold&) const = default;
};

}  // namespace qv
