/*
 * Finds the home, config and data folders. An environment value counts only when it is set,
 * non-empty and absolute; otherwise the folder falls back to the home folder, from $HOME or the
 * password entry of getuid().
 */
#include "WidgetCore/XdgPaths.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace qv::xdg {

namespace {

std::optional<std::filesystem::path> absoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Unset and empty values are both treated as absent, and so are relative paths.
    if (!value || !*value) return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

}  // namespace

std::optional<std::filesystem::path> home() {
    if (auto h = absoluteEnvironment("HOME")) return h;
    // A fixed 16 KiB buffer for the entry's strings; a lookup that needs more fails and yields
    // nullopt.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // A lookup error, a missing entry or an empty home-folder field all give nullopt. The field is
    // used as stored, without an absolute-path check.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_dir || !*result->pw_dir)
        return std::nullopt;
    return std::filesystem::path(result->pw_dir);
}

std::optional<std::filesystem::path> configHome() {
    if (auto c = absoluteEnvironment("XDG_CONFIG_HOME")) return c;
    if (auto h = home()) return *h / ".config";
    return std::nullopt;
}

std::optional<std::filesystem::path> dataHome() {
    if (auto d = absoluteEnvironment("XDG_DATA_HOME")) return d;
    if (auto h = home()) return *h / ".local" / "share";
    return std::nullopt;
}

}  // namespace qv::xdg
