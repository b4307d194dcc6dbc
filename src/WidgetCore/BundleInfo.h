#pragma once

// A directory bundle as the programs are delivered: "<Name>.app/Contents/" with "Info.json"
// (the information dictionary), "MacOS/" (programs), "Resources/" and "PlugIns/".

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

struct BundleInfo {
    static constexpr const char* applicationIdentifier = "ir.taldorix.widget.macos";
    static constexpr std::size_t sizeLimit = 64 * 1024;

    // Each is absent when the key is missing or not a string.
    std::optional<std::string> identifier;    // "CFBundleIdentifier"
    std::optional<std::string> shortVersion;  // "CFBundleShortVersionString"
    std::optional<std::string> executable;    // "CFBundleExecutable"
    std::optional<std::string> extensionPoint;  // "NSExtension" / "NSExtensionPointIdentifier"

    // "<bundle>/Contents/Info.json"; absent when the bundle is not a folder or the file is
    // missing, a link, larger than sizeLimit or not a JSON object.
    static std::optional<BundleInfo> read(const std::filesystem::path& bundle);

    // The bundle holding a program at "<bundle>/Contents/MacOS/<program>"; absent for a
    // program outside that shape (a build tree).
    static std::optional<std::filesystem::path> containing(const std::filesystem::path& program);

    // The running program ("/proc/self/exe") and its bundle, with links resolved.
    static std::optional<std::filesystem::path> runningProgram();
    static std::optional<std::filesystem::path> running();

    // The program the bundle names, when it is a plain file name.
    std::optional<std::filesystem::path> program(const std::filesystem::path& bundle) const;
};

}  // namespace qv
