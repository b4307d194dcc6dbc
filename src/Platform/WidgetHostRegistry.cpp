/*
 * Finds where the widget host is registered and writes and reads the listing of those places.
 * registeredExtensions reads the host's desktop entry in each XDG data folder and takes its Exec
 * program through programOf. It walks up from that program to the .appex folder with
 * extensionOfProgram and keeps each listable path once, in folder order. listing turns such paths
 * into identifier-tab-path lines, and parseListing reads them back.
 */
#include "Platform/WidgetHostRegistry.h"

#include <algorithm>

#include "Platform/DesktopEntry.h"
#include "Platform/XdgDataFiles.h"

namespace qv::widgetHostRegistry {
namespace {

// Any step that fails yields nothing: an unreadable file, no Exec key, or a command without an
// absolute program. commandWithoutFieldCodes refuses an empty argument list, so front() always has
// an element.
std::optional<std::filesystem::path> programOf(const std::filesystem::path& file, const char* group) {
    const auto text = xdgData::readSmallText(file);
    if (!text) return std::nullopt;
    const auto keys = desktopEntry::readGroup(*text, group);
    const auto exec = keys.find("Exec");
    if (exec == keys.end()) return std::nullopt;
    const auto command = xdgData::commandWithoutFieldCodes(exec->second);
    if (!command) return std::nullopt;
    return std::filesystem::path(command->front());
}

}  // namespace

std::filesystem::path extensionPath(const std::filesystem::path& bundle) { return bundle / extensionFolder; }

std::filesystem::path hostProgram(const std::filesystem::path& extension) {
    return extension / "Contents" / "MacOS" / executableName;
}

std::optional<std::filesystem::path> extensionOfProgram(const std::filesystem::path& program) {
    const auto macos = program.parent_path();
    const auto contents = macos.parent_path();
    // For example,
    // "/opt/B/Contents/PlugIns/QuillavenWidgets.appex/Contents/MacOS/QuillavenWidgets" gives
    // "/opt/B/Contents/PlugIns/QuillavenWidgets.appex". Any other name at one of the three levels
    // gives nothing.
    if (program.filename() != executableName || macos.filename() != "MacOS" || contents.filename() != "Contents")
        return std::nullopt;
    const auto extension = contents.parent_path();
    if (extension.extension() != ".appex") return std::nullopt;
    return extension;
}

bool listablePath(const std::filesystem::path& path) {
    const std::string text = path.string();
    // Tab and newline are control characters, so an accepted path can never break the
    // tab-separated, newline-ended lines of listing.
    return path.is_absolute() &&
           std::none_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

std::vector<std::filesystem::path> registeredExtensions() {
    std::vector<std::filesystem::path> result;
    for (const auto& folder : xdgData::folders()) {
        const auto program = programOf(folder / "applications" / entryFileName, "Desktop Entry");
        if (!program) continue;
        const auto extension = extensionOfProgram(*program);
        // The first occurrence wins, so a path found in the user's data folder keeps its place
        // ahead of the same path in system folders.
        if (extension && listablePath(*extension) &&
            std::find(result.begin(), result.end(), *extension) == result.end())
            result.push_back(*extension);
    }
    return result;
}

std::string listing(const std::vector<std::filesystem::path>& extensions) {
    std::string text;
    for (const auto& e : extensions)
        if (listablePath(e)) text += std::string(extensionIdentifier) + "\t" + e.string() + "\n";
    return text;
}

std::vector<std::filesystem::path> parseListing(std::string_view text) {
    std::vector<std::filesystem::path> paths;
    const std::string prefix = std::string(extensionIdentifier) + "\t";
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A final line without a newline is still read, because end is npos and substr then takes
        // the whole rest.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Lines with another prefix are ignored; a bare "identifier<TAB>" line yields an empty
        // path.
        if (line.substr(0, prefix.size()) == prefix) paths.emplace_back(std::string(line.substr(prefix.size())));
    }
    return paths;
}

}  // namespace qv::widgetHostRegistry
