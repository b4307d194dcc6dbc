#pragma once

// What the updater helper program is doing to the installed copy, kept in the private
// folder while it works, so that whatever a helper that died on the way left behind is
// finished or undone on the next start of the application or of the helper.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

namespace qv::release {

struct InstallJournal {
    static constexpr const char* fileName = "update-journal.json";

    pid_t helper = 0;
    std::uint64_t helperStart = 0;      // the helper's start time, so a reused id is not taken for it
    std::filesystem::path updateFolder;  // "<private>/Updates/<UUID>"
    std::filesystem::path staging;       // ".Install-XXXXXX" beside the install location
    std::string version;                 // the version being installed

    // This process as the helper.
    static InstallJournal ofThisProcess();
    // Replaces the journal atomically; throws when it cannot be written.
    void write(const std::filesystem::path& privateFolder) const;
    static void remove(const std::filesystem::path& privateFolder);
};

// The start time of a live process (not a zombie), in clock ticks after boot.
std::optional<std::uint64_t> processStart(pid_t pid);

enum class Recovery {
    nothing,     // no journal
    busy,        // its helper still runs: everything is left to it
    cleaned,     // the installation had not swapped the bundles: its leftovers are removed
                 // (an unreadable journal is only removed itself)
    finished,    // the new version had confirmed its start: the previous copy is removed
    rolledBack,  // the unconfirmed new version is replaced by the previous copy again
    stuck,       // the previous copy could not be put back, or the installed copy cannot be
                 // read: everything is left for the next start
};

struct RecoveryPlaces {
    std::filesystem::path privateFolder;
    std::filesystem::path installLocation;
    std::filesystem::path keepFolder;  // an update folder in use, never swept
};

// Finishes or undoes the installation of a dead helper: which bundle lies where is read from
// the bundles themselves ("Contents/Info.json"), so the journal never needs a second write.
// A swapped new version whose "ready-<version>" marker exists is kept; without the marker
// the parked previous copy is swapped back. Then stale update folders ("Updates/*" but
// `keepFolder`) are removed too, unless a live helper owns the journal. After a roll-back
// `report` writes the reason to "update-error.txt" for the application to show.
Recovery recoverInterruptedInstall(const RecoveryPlaces& places, bool report);

}  // namespace qv::release
