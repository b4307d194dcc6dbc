/*
 * Merges asset changes that arrive close together into one chime, and enforces a pause after each
 * chime. take reports 1 or 2 once the batch's due time has passed.
 */
#include "WidgetCore/RateSoundBatch.h"

#include <algorithm>

namespace qv {

void RateSoundBatch::record(const std::vector<std::string>& ids, Instant at) {
    if (ids.empty()) return;
    // Only the first record of an empty batch sets due, so later changes join without pushing the
    // chime back.
    if (assets.empty()) due = std::max(next, at + window);
    assets.insert(ids.begin(), ids.end());
}

int RateSoundBatch::take(Instant at) {
    if (assets.empty() || at < due) return 0;
    const auto count = assets.size();
    assets.clear();
    next = at + pause;
    return count == 1 ? 1 : 2;
}

void RateSoundBatch::clear() {
    *this = RateSoundBatch();
}

}  // namespace qv
