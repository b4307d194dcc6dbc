#pragma once

// Files that the desktop looks up in the XDG data folders ("applications/<id>.desktop",
// "dbus-1/services/<name>.service"): the user's own folder first, then $XDG_DATA_DIRS.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::xdgData {

// $XDG_DATA_HOME (or its default), then each absolute folder of $XDG_DATA_DIRS (default
// "/usr/local/share:/usr/share"), each once.
std::vector<std::filesystem::path> folders();

// The first "<folder>/<relative>" that exists as a regular file.
std::optional<std::filesystem::path> locate(const std::filesystem::path& relative);

// A small text file read without following a final link, at most `limit` bytes; nothing
// when it is missing, not a regular file, larger or unreadable. Unlike our own private
// files, entries in the system's folders belong to another user.
std::optional<std::string> readSmallText(const std::filesystem::path& file, std::size_t limit = 64 * 1024);

// The program and arguments of an entry's Exec value with the field codes of a link or file
// ("%u", "%U", "%f", "%F") left out; nothing when the value is unusable or the program is
// not an absolute path.
std::optional<std::vector<std::string>> commandWithoutFieldCodes(std::string_view execValue);

}  // namespace qv::xdgData
