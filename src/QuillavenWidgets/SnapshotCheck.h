#pragma once

// The check switch: whether this process, inside its own sandbox, can read the snapshot and
// whether it can read the application's private device key (it should not).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv::widgets {

inline constexpr std::string_view verifySwitch = "--verify-snapshot-access";

// The one-line JSON report without its line break: {"snapshot_readable":false} when there is
// no location or the snapshot does not load, else the four members with sorted keys.
std::string snapshotAccessReport(const std::optional<std::filesystem::path>& snapshotURL);

// "Taldorix/device-key-v2" in the folder two levels above the snapshot file.
std::filesystem::path identityPath(const std::filesystem::path& snapshotURL);

// Whether the whole file could be read by this process (the bytes are dropped).
bool readable(const std::filesystem::path& file);

}  // namespace qv::widgets
