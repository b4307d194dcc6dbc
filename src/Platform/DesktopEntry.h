#pragma once

// The parts of the Desktop Entry format that our entries need: the Exec line with its
// argument quoting, string value escapes, and a plain reader of one group's keys.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::desktopEntry {

// The Exec value for running `arguments` (program first) with no field codes: arguments
// with reserved characters are double-quoted with ", `, $ and \ escaped, "%" is written
// "%%", and the whole value gets the string escapes of the format.
std::string execValue(const std::vector<std::string>& arguments);

// The reverse of execValue for a value as stored in the file; absent when the quoting is
// broken or the value holds a field code (our entries have none).
std::optional<std::vector<std::string>> execArguments(std::string_view value);

// String value escapes: \\ \n \t \r, and \s for a leading space.
std::string escapeValue(std::string_view text);
std::string unescapeValue(std::string_view value);

// The raw (still escaped) key values of `group`; comments, other groups and localised keys
// ("Name[fa]") are skipped; a repeated key keeps its first value.
std::map<std::string, std::string> readGroup(std::string_view text, std::string_view group = "Desktop Entry");

}  // namespace qv::desktopEntry
