#pragma once

// The application's part in finishing or undoing an installation that a dead updater helper
// left half done (ReleaseCheck/InstallJournal), run first thing at every start.

#include <filesystem>
#include <functional>
#include <optional>

namespace qv::updater {

struct RecoveryStart {
    std::filesystem::path privateFolder;
    std::filesystem::path installLocation;
    std::filesystem::path runningBundle;  // links resolved; empty outside a bundle
    // Starts the program at this path with this process's arguments; false when it cannot.
    std::function<bool(const std::filesystem::path& program)> start;

    static RecoveryStart system();
};

// Does nothing while another copy runs (it holds "instance.lock" and did this at its own
// start). Otherwise recovers; when that took back the unconfirmed new version this very
// process runs from, it starts the restored copy and gives the exit code to end with.
std::optional<int> recoverInterruptedUpdate(const RecoveryStart& start = RecoveryStart::system());

}  // namespace qv::updater
