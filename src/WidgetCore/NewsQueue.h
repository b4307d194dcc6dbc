#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/DesktopNews.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/JsonFwd.h"

namespace qv {

// The announcements still to be shown, and the ids shown already ("news-seen.json").
class NewsQueue {
public:
    static constexpr std::size_t seenLimit = 500;

    NewsQueue() = default;

    const std::vector<std::string>& seen() const { return seen_; }
    bool hasPending() const { return !pending_.empty(); }

    // Replaces what waits with the items valid at `at` whose id was neither shown nor taken
    // earlier in the same list.
    void ingest(const std::vector<DesktopNews>& items, Instant at);
    // The next item still valid at `at` (expired ones are dropped on the way); its id joins
    // `seen`, which keeps its last 500 ids.
    std::optional<DesktopNews> next(Instant at);

    // {"seen": [ids]}; what waits is never written. "seen" is required.
    static NewsQueue fromJson(const json::Json& value);
    json::OrderedJson toJson() const;

private:
    std::vector<std::string> seen_;
    std::deque<DesktopNews> pending_;
};

}  // namespace qv
