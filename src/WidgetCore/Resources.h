#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Asset.h"

namespace qv {

// Resource files delivered with the programs, and the asset catalog "catalog.json".
//
// Where they are: both programs live in the bundle "Taldorix.app/Contents", the application
// in "MacOS/", the widget program in "PlugIns/<name>.appex/Contents/MacOS/". Every file of
// the source folder "resources/" is delivered in the application's "Contents/Resources/".
// A program's bundle resources are "../Resources" beside its executable and the enclosing
// application's "Contents/Resources"; a file copied into their "WidgetAssets/" folder wins.
// Otherwise the shared core's resources are used: QUILLAVEN_RESOURCES when set, else the
// application bundle's "Contents/Resources", else (builds and tests, outside any bundle) the
// source tree's. Nothing depends on the current folder.
namespace Resources {

struct Places {
    std::vector<std::filesystem::path> bundles;  // resource folders, searched in order
    std::filesystem::path core;                  // the shared core's resource folder
};

// The places of a program at `program` (absent: not known), and of the running program.
Places places(const std::optional<std::filesystem::path>& program);
Places places();

// "WidgetAssets/<name>" in the first bundle folder that has it, else "<core>/<name>".
// The name may start with a folder ("artwork/flag-us.png"). Every name the system asks for
// is delivered, so the second answer is given whether or not the file exists.
std::filesystem::path url(std::string_view name, const Places& places);
std::filesystem::path url(std::string_view name);

// The bytes of a delivered file: nothing when it is missing, not a regular file, cannot be
// read or holds more than `limit` bytes (at most limit + 1 are ever read).
std::optional<std::string> read(const std::filesystem::path& file, std::size_t limit);

// The catalog in a file: empty when the file cannot be read or one entry is malformed.
std::vector<Asset> readCatalog(const std::filesystem::path& file);

// The catalog of "catalog.json", read once per process on first use (threads wait for it).
const std::vector<Asset>& catalog();

}  // namespace Resources
}  // namespace qv
