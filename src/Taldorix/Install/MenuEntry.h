#pragma once

// The entry that shows the installed application in the desktop's application menu:
// "$XDG_DATA_HOME/applications/<id>.desktop", running the bundle's program.

#include <filesystem>
#include <optional>
#include <string>

namespace qv::MenuEntry {

// "$XDG_DATA_HOME/applications"; absent without a home folder.
std::optional<std::filesystem::path> folder();

std::filesystem::path file(const std::filesystem::path& folder);

// The whole entry for `program` inside `bundle`.
std::string contents(const std::filesystem::path& bundle, const std::filesystem::path& program);

// Writes the entry through the owner-only writer; throws its errors.
void write(const std::filesystem::path& folder, const std::filesystem::path& bundle,
           const std::filesystem::path& program);

}  // namespace qv::MenuEntry
