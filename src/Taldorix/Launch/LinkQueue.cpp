/*
 * Queues incoming link batches with per-delivery, count, length and duplicate limits, and hands
 * them all out at once.
 */
#include "Taldorix/Launch/LinkQueue.h"

#include <algorithm>
#include <utility>

namespace qv {

std::size_t LinkQueue::add(const std::vector<std::string>& delivery) {
    std::size_t added = 0;
    // Only the first perDelivery entries are considered even when some are rejected: 12 links
    // whose first three are empty queue at most seven.
    const std::size_t taken = std::min(delivery.size(), perDelivery);
    for (std::size_t i = 0; i < taken; ++i) {
        const std::string& link = delivery[i];
        // Once full, the rest of the delivery is dropped.
        if (links_.size() >= capacity) break;
        if (link.empty() || link.size() > maxLength) continue;
        // A linear search, bounded by capacity at 100 entries.
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) continue;
        links_.push_back(link);
        ++added;
    }
    return added;
}

// The vector is handed out and the queue left empty in one step.
std::vector<std::string> LinkQueue::take() { return std::exchange(links_, {}); }

}  // namespace qv
