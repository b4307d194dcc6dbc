/*
 * Works out the user's home, config and data folders for the XDG rules; the config and data
 * folders fall back to defaults under home().
 */
#include "Platform/XdgPaths.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace qv::xdg {

namespace {

// A relative value such as "data" is ignored just like an empty or unset one, so the caller gets
// the fallback.
std::filesystem::path fromEnvironment(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    if (value && *value) {
        std::filesystem::path p(value);
        if (p.is_absolute()) return p;
    }
    return fallback;
}

}  // namespace

std::filesystem::path home() {
    const char* value = std::getenv("HOME");
    if (value && *value) return value;
    // Used only when $HOME is unset or empty; "/" is the last resort when the password database
    // gives no folder.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::filesystem::path configHome() { return fromEnvironment("XDG_CONFIG_HOME", home() / ".config"); }

std::filesystem::path dataHome() { return fromEnvironment("XDG_DATA_HOME", home() / ".local" / "share"); }

}  // namespace qv::xdg
