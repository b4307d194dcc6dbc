#pragma once

// Where the widget snapshot lives. The application and the widget program both find it
// through `snapshotURL()`, so they always meet at one file:
// <data>/QuillavenWidgets/widget-snapshot-v1.json, <data> being the user's XDG data folder.

#include <filesystem>
#include <optional>
#include <string_view>

namespace qv::NativeWidgetStorage {

constexpr std::string_view fileName = "widget-snapshot-v1.json";
constexpr std::string_view folderName = "QuillavenWidgets";
constexpr std::string_view manualRelativePath = "QuillavenWidgets/widget-snapshot-v1.json";

// The snapshot file below a data folder.
std::filesystem::path manualSnapshotURL(const std::filesystem::path& dataHome);

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else ".local/share" in
// the home folder ($HOME when absolute, else the user database entry of the real user id);
// nullopt when no home folder can be found.
std::optional<std::filesystem::path> dataHome();

// The snapshot file for this user, worked out anew on every call; nullopt without a data folder.
std::optional<std::filesystem::path> snapshotURL();

}  // namespace qv::NativeWidgetStorage
