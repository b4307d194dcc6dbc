#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "WidgetCore/Instant.h"
#include "WidgetCore/JsonFwd.h"
#include "WidgetCore/Rate.h"

namespace qv {

struct Preferences;

// One price message of the stream, the poll or the gallery preview.
struct Frame {
    std::string type;  // "snapshot" or "update"
    std::string source;
    std::vector<Rate> items;
    std::optional<std::string> macOSVersion;

    Frame() = default;
    Frame(std::string type, std::string source, std::vector<Rate> items, std::optional<std::string> macOSVersion);

    // Strict: a bad member or quote fails the whole message (DecodeError).
    static Frame fromJson(const json::Json& value);
};

// Why a frame was refused; the state is then untouched.
class MarketError : public std::runtime_error {
public:
    enum class Kind { invalidFrame, invalidRate };
    explicit MarketError(Kind kind);
    Kind kind() const { return kind_; }
    bool operator==(const MarketError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

struct RatePoint {
    Instant at;
    double price = 0;  // the card value
    bool operator==(const RatePoint&) const = default;
};

// The latest accepted quote per asset and the recent card values of each.
struct MarketState {
    static constexpr std::size_t trailLength = 90;
    static constexpr std::size_t maxItems = 6;

    std::map<std::string, Rate> rates;
    std::map<std::string, std::vector<RatePoint>> trails;

    // Applies a whole frame or nothing (throws MarketError). Returns +1/-1 per asset whose
    // card value moved with this frame; reads only the source and assets of the settings.
    std::map<std::string, int> apply(const Frame& frame, const Preferences& preferences, Instant now);

    // Keeps only the given assets, or nothing at all when the source changed.
    void retain(const std::vector<std::string>& ids, bool sourceChanged);

    bool operator==(const MarketState&) const = default;
};

}  // namespace qv
