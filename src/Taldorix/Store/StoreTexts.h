#pragma once

// The store's own messages in both languages; Persian texts come out cleaned.

#include <string>
#include <string_view>

namespace qv::StoreTexts {

std::string invalidColor(std::string_view language);
std::string invalidThreshold(std::string_view language);
std::string loginItem(std::string_view language);
std::string thresholdPrefix(std::string_view language);
std::string notesRead(std::string_view language);
std::string notesWrite(std::string_view language);
std::string reminderTitlePrefix(std::string_view language);
std::string reminderCounterPrefix(std::string_view language);
// The stream's status after a failed attempt, before the error's own text.
std::string reconnecting(std::string_view language);
// A price poll refused by the service while nothing else is connected.
std::string connectionUnavailable(std::string_view language);

// The product name shown in the menu bar when there is no price to show.
inline constexpr const char* productName = "Quillaven";

}  // namespace qv::StoreTexts
