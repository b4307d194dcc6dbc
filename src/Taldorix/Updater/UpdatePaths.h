#pragma once

#include <filesystem>

namespace qv::updater {

// "~/Applications/Taldorix/Taldorix.app" of the real user; empty without a home folder.
std::filesystem::path installLocation();
// The bundle of the running program ("<bundle>/Contents/MacOS/<program>"), links resolved;
// empty when the program does not run from a bundle.
std::filesystem::path runningBundle();
// Both sides with links resolved name the same folder.
bool sameLocation(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace qv::updater
