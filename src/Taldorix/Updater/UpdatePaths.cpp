/*
 * Finds the fixed install location under the user's home folder, finds the bundle the running
 * executable sits in, and compares two paths after resolving links; each gives an empty or false
 * result instead of throwing.
 */
#include "Taldorix/Updater/UpdatePaths.h"

#include <system_error>

#include "Taldorix/Install/Installation.h"
#include "WidgetCore/XdgPaths.h"

namespace qv::updater {
namespace fs = std::filesystem;

fs::path installLocation() {
    const auto home = xdg::home();
    return home ? Installation::location(*home) : fs::path();
}

fs::path runningBundle() {
    std::error_code ec;
    // A failed read, for example without /proc, gives an empty path.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path macos = exe.parent_path();
    const fs::path contents = macos.parent_path();
    if (macos.filename() != "MacOS" || contents.filename() != "Contents") return {};
    return contents.parent_path();
}

bool sameLocation(const fs::path& a, const fs::path& b) {
    // Empty paths, or paths that cannot be resolved, never match.
    if (a.empty() || b.empty()) return false;
    std::error_code ea, eb;
    const fs::path ca = fs::canonical(a, ea);
    const fs::path cb = fs::canonical(b, eb);
    return !ea && !eb && ca == cb;
}

}  // namespace qv::updater
