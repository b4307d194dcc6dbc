/*
 * Joins the XDG data folder with the fixed relative snapshot path. With no data folder,
 * snapshotURL yields nullopt rather than a relative path.
 */
#include "WidgetCore/NativeWidgetStorage.h"

#include "WidgetCore/XdgPaths.h"

namespace qv::NativeWidgetStorage {

std::filesystem::path manualSnapshotURL(const std::filesystem::path& dataHome) {
    return dataHome / manualRelativePath;
}

std::optional<std::filesystem::path> dataHome() { return xdg::dataHome(); }

std::optional<std::filesystem::path> snapshotURL() {
    if (auto data = dataHome()) return manualSnapshotURL(*data);
    return std::nullopt;
}

}  // namespace qv::NativeWidgetStorage
