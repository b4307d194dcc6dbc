#pragma once

// Proof for whoever verifies a build against the live service that priced frames arrived:
// while the marker file ".verify-live-prices" is in the application folder, the first frame
// of a run that prices a watched asset is written down, once per run, in
// "market-ready-<version>.json" beside it.

#include <filesystem>

#include "WidgetCore/Instant.h"

namespace qv {

struct MarketState;
struct Preferences;

class LiveEvidence {
public:
    explicit LiveEvidence(std::filesystem::path folder);

    // After an accepted frame of a started store: the watched assets priced in `market`.
    // Tried again with the next frame until a file is written.
    void record(const Preferences& p, const MarketState& market, Instant at) {
        if (!written_) write(p, market, at);
    }

private:
    void write(const Preferences& p, const MarketState& market, Instant at);

    std::filesystem::path folder_;
    bool written_ = false;
};

}  // namespace qv
