/*
 * Filters fetched announcements into a pending deque and hands them out one at a time, recording
 * each id handed out in seen_. Only seen_ is saved and restored as JSON, so a restored queue has
 * nothing pending until ingest runs.
 */
#include "WidgetCore/NewsQueue.h"

#include <unordered_set>

#include "WidgetCore/Json.h"

namespace qv {

void NewsQueue::ingest(const std::vector<DesktopNews>& items, Instant at) {
    // Clearing first means a new fetch replaces what waits instead of adding to it.
    pending_.clear();
    // The set starts with the shown ids. A failed insert therefore drops both ids already shown
    // and repeats later in the same list.
    std::unordered_set<std::string> known(seen_.begin(), seen_.end());
    for (const auto& item : items)
        if (item.valid(at) && known.insert(item.id).second) pending_.push_back(item);
}

std::optional<DesktopNews> NewsQueue::next(Instant at) {
    while (!pending_.empty()) {
        DesktopNews item = std::move(pending_.front());
        pending_.pop_front();
        // Validity is checked again because an item may have expired while it waited.
        if (!item.valid(at)) continue;
        seen_.push_back(item.id);
        // Drops the oldest ids: with 501 ids held, the first one is erased.
        if (seen_.size() > seenLimit) seen_.erase(seen_.begin(), seen_.end() - seenLimit);
        return item;
    }
    return std::nullopt;
}

NewsQueue NewsQueue::fromJson(const json::Json& v) {
    json::requireObject(v, "news queue");
    const json::Json* seen = json::find(v, "seen");
    // A missing member fails the whole decode.
    if (!seen) throw DecodeError("member \"seen\": expected an array");
    json::requireArray(*seen, "seen");
    NewsQueue queue;
    for (const auto& element : *seen) {
        auto id = json::asString(element);
        // A single non-string element fails the whole list.
        if (!id) throw DecodeError("member \"seen\": expected strings");
        queue.seen_.push_back(std::move(*id));
    }
    return queue;
}

json::OrderedJson NewsQueue::toJson() const {
    json::OrderedJson o;
    o["seen"] = seen_;
    return o;
}

}  // namespace qv
