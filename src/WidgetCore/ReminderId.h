#pragma once

// The ids of reminder notifications: the note id, "-" and the delivery number in decimal.
// Note ids may hold "-" themselves, so a reminder belongs to the note whose id is all before
// its last "-", exactly; a prefix never names a note.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::ReminderId {

std::string of(std::string_view noteId, std::int64_t delivery);
// The note id of a reminder id; none when no "-" and digits end it.
std::optional<std::string_view> noteOf(std::string_view reminderId);

}  // namespace qv::ReminderId
