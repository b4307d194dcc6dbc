/*
 * Builds reminder ids from a note id and a delivery number, and recovers the note id by splitting
 * at the last hyphen.
 */
#include "WidgetCore/ReminderId.h"

namespace qv::ReminderId {

std::string of(std::string_view noteId, std::int64_t delivery) {
    return std::string(noteId) + "-" + std::to_string(delivery);
}

std::optional<std::string_view> noteOf(std::string_view reminderId) {
    const auto hyphen = reminderId.rfind('-');
    // "a-b-12" gives "a-b". "a-b-" and "a-1x" give none. "-5" gives an empty note id.
    if (hyphen == std::string_view::npos || hyphen + 1 == reminderId.size()) return std::nullopt;
    for (const char c : reminderId.substr(hyphen + 1))
        if (c < '0' || c > '9') return std::nullopt;
    return reminderId.substr(0, hyphen);
}

}  // namespace qv::ReminderId
