#pragma once

// Read-only access to the first version's identity items in the user's secret store
// (libsecret), without ever prompting.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv::market::Keychain {

// The application identifier the legacy items are filed under.
inline constexpr std::string_view service = "ir.taldorix.widget.macos";

// The search attributes of one legacy item: the service and the given account.
std::map<std::string, std::string> query(std::string_view account);

// The item's bytes, or nullopt: no session bus, no secret service, no such item, a locked
// item (never unlocked here, so nothing asks the user), or any failure.
std::optional<std::string> readWithoutPrompt(std::string_view account);

}  // namespace qv::market::Keychain
