#pragma once

// Writing a file the user chose (an export), in one step.

#include <filesystem>
#include <string_view>

namespace qv {

// Replaces the file at `path` with exactly `data`: a fresh temporary file beside it (created
// exclusively, never through a link) is written, flushed and renamed over the target, then
// the folder is flushed. The folder must exist; it is not created or changed. A new file gets
// the usual mode (0666 less the umask), a replaced one keeps its mode. On failure the old
// file stays as it was, no temporary file is left, and std::system_error says why.
void writeExportFile(const std::filesystem::path& path, std::string_view data);

}  // namespace qv
