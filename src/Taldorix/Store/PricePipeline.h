#pragma once

// The live price pipeline as the store sees it: the stream and the two 30 s polls. The store
// calls these from its lifecycle, its tick and its save; the pipeline writes back through the
// store's own setters (connected, status, refreshing, catalog, the market client) and hands
// frames to AppStore::apply. The default does nothing, so the store runs without a network.

#include "WidgetCore/Instant.h"

namespace qv {

class AppStore;

class PricePipeline {
public:
    virtual ~PricePipeline() = default;

    // Ends the current stream generation and starts a new one with the settings in force.
    virtual void reconnect(AppStore&) {}
    // Called on every tick after start; each decides itself whether a poll is due.
    virtual void pollRates(AppStore&, Instant) {}
    virtual void pollNews(AppStore&, Instant) {}
    // The first moment a poll falls due as things stand (never while none can start).
    virtual Instant nextPoll(const AppStore&) const { return distantFuture; }
    // Shutdown: cancel the rate and news polls, then the stream.
    virtual void cancelPolls() {}
    virtual void cancelStream() {}
};

}  // namespace qv
