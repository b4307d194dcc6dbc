#pragma once

// How the widget host is made known to the desktop, and the listing by which the application
// checks that its own copy is the one registered: the host's desktop entry, its D-Bus
// activation file and its autostart entry all run "<extension>/Contents/MacOS/QuillavenWidgets"
// of one bundle; the host's switch "--list-extensions" prints one line per registered entry,
// "ir.taldorix.widget.macos.widgets<TAB><extension path>".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::widgetHostRegistry {

inline constexpr const char* extensionIdentifier = "ir.taldorix.widget.macos.widgets";
inline constexpr const char* extensionFolder = "Contents/PlugIns/QuillavenWidgets.appex";
inline constexpr const char* executableName = "QuillavenWidgets";
// The host's desktop entry (applications/) and autostart entry (autostart/) file name.
inline constexpr const char* entryFileName = "ir.taldorix.widget.macos.widgets.desktop";
// The host's own name on the session bus, its activation file (dbus-1/services/) and its
// object, which serves ShowGallery().
inline constexpr const char* busName = "ir.taldorix.QuillavenWidgets";
inline constexpr const char* serviceFileName = "ir.taldorix.QuillavenWidgets.service";
inline constexpr const char* hostObjectPath = "/ir/taldorix/QuillavenWidgets/Host";
inline constexpr const char* hostInterface = "ir.taldorix.QuillavenWidgets.Host";
inline constexpr const char* listSwitch = "--list-extensions";

// The extension of a bundle and the host program inside it.
std::filesystem::path extensionPath(const std::filesystem::path& bundle);
std::filesystem::path hostProgram(const std::filesystem::path& extension);
// The extension whose host program this is; nothing for a program outside an extension.
std::optional<std::filesystem::path> extensionOfProgram(const std::filesystem::path& program);

// A path fit for entries and for the listing: absolute, without control characters.
bool listablePath(const std::filesystem::path& path);

// The extension paths of the host's desktop entries in the XDG data folders (the user's
// folder first), each once.
std::vector<std::filesystem::path> registeredExtensions();
std::string listing(const std::vector<std::filesystem::path>& extensions);
// The paths of a listing's lines that name our extension identifier.
std::vector<std::filesystem::path> parseListing(std::string_view text);

}  // namespace qv::widgetHostRegistry
