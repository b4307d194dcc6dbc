#include "WidgetCore/NativeWidgetStorage.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace qv::NativeWidgetStorage {
namespace {

std::optional<std::filesystem::path> absoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;  // the base directory rules ignore relative paths
    return p;
}

std::optional<std::filesystem::path> databaseHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_dir || !*result->pw_dir)
        return std::nullopt;
    return std::filesystem::path(result->pw_dir);
}

}  // namespace

std::filesystem::path manualSnapshotURL(const std::filesystem::path& dataHome) {
    return dataHome / manualRelativePath;
}

std::optional<std::filesystem::path> dataHome() {
    if (auto data = absoluteEnvironment("XDG_DATA_HOME")) return data;
    auto home = absoluteEnvironment("HOME");
    if (!home) home = databaseHome();
    if (!home) return std::nullopt;
    return *home / ".local" / "share";
}

std::optional<std::filesystem::path> snapshotURL() {
    if (auto data = dataHome()) return manualSnapshotURL(*data);
    return std::nullopt;
}

}  // namespace qv::NativeWidgetStorage
