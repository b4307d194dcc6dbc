#pragma once

// The work of the updater helper program, step by step:
//   1. take only an update folder "Updates/<UUID>" of the private folder, owned by us, 0700;
//   2. check "manifest.json" again (envelope, signature, manifest rules) and the archive's
//      size and digest, from the one open file that is then unpacked;
//   3. unpack it into a staging folder beside the install location and check the bundle;
//   4. write "prepared", wait for the application to end;
//   5. swap the bundles (the old one kept), start the new copy and wait for its ready marker;
//   6. on any failure after the swap put the old bundle back and start it again; write
//      "update-error.txt" and "failed-version.txt" (no line end) for the application.
// From step 3 on a journal in the private folder names the staging folder, so that what a
// helper killed on the way leaves is finished or undone later (ReleaseCheck/InstallJournal);
// each run first does that for a helper before it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace qv::helper {

struct Paths {
    std::filesystem::path privateFolder;    // "<data>/Taldorix"
    std::filesystem::path installLocation;  // "~/Applications/Taldorix/Taldorix.app"
    std::filesystem::path keyFile;          // the release public key of this bundle
    std::string host;                       // the market service's authority
    std::optional<std::string> publicKey;   // tests: raw key in place of the file's

    // The paths of the running program and user.
    static Paths system();
};

// What the helper does to the world outside its folders; tests replace them.
struct Hooks {
    // Waits until process `pid` has ended; false after `limit`.
    std::function<bool(pid_t pid, std::chrono::milliseconds limit)> waitForExit;
    // Starts the bundle's program on its own; the started process id, or 0.
    std::function<pid_t(const std::filesystem::path& bundle)> launch;
    // Whether process `pid` still runs.
    std::function<bool(pid_t pid)> running;
    // Swaps two paths in one step (both exist); -1 with errno on failure.
    std::function<int(const std::filesystem::path& a, const std::filesystem::path& b)> exchange;

    // Tests: called at each step ("unpacking" after each entry, "unpacked", "prepared",
    // "swapped", "started"), to stop the helper there as a kill would.
    std::function<void(const char* step)> reached;

    std::chrono::milliseconds exitWait{60000};
    std::chrono::milliseconds readyWait{30000};
    std::chrono::milliseconds readyPoll{100};

    static Hooks system();
};

// The helper's result: 0 installed and started, 1 failed (the reason in "update-error.txt"),
// 2 refused its arguments (nothing touched).
int run(pid_t applicationPid, const std::filesystem::path& updateFolder, const std::string& runningVersion,
        const Paths& paths, const Hooks& hooks);

// Step 1: the folder is "Updates/<upper-case UUID>" directly inside the private folder, a
// real folder (no link on the way) owned by this user with mode 0700.
bool acceptableFolder(const std::filesystem::path& updateFolder, const Paths& paths);

}  // namespace qv::helper
