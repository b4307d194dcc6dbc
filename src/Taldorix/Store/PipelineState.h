#pragma once

// The pipeline's own state, shared by its source files only.

#include "Platform/Clock.h"
#include "Taldorix/Async/SharedTask.h"
#include "Taldorix/Store/LivePipeline.h"

namespace qv {

struct LivePipeline::State {
    Options options;
    async::CancellationToken lifetime;   // cancelled with the pipeline
    async::CancellationToken stream;     // of the current generation
    async::SharedTask<bool> generation;  // the current generation; the next one waits for it
    async::CancellationToken refresh;
    async::CancellationToken news;
    Instant nextRateRefresh = distantPast;
    Instant nextNewsPoll = distantPast;
    bool newsFetching = false;
};

}  // namespace qv
