#pragma once

// Landlock confinement of the widget program: read-only access to the snapshot folder, the
// bundle and the system's libraries, fonts and settings, read-write access to the folder of
// its own placements, no TCP at all, and nothing else. Once applied it cannot be undone and
// holds for the rest of the process. Where the kernel has no Landlock the program runs as it
// is, and says so.

#include <filesystem>
#include <string>
#include <vector>

namespace qv::widgets {

struct SandboxPlan {
    std::vector<std::filesystem::path> readOnly;
    std::vector<std::filesystem::path> readWrite;
};

struct SandboxOutcome {
    enum class State { applied, unsupported, disabled, failed } state = State::unsupported;
    int abi = 0;         // the kernel's Landlock ABI version, 0 without Landlock
    std::string detail;  // why it is not applied
};

// The Landlock ABI version the kernel offers; 0 when it has none (or it is switched off).
int landlockAbi();

// The plan of the widget program: `snapshotFolder` and `bundleFolders` read-only, with the
// system's folders; `placementsFolder` read-write. Folders that do not exist are left out.
SandboxPlan widgetPlan(const std::filesystem::path& snapshotFolder, const std::filesystem::path& placementsFolder,
                       const std::vector<std::filesystem::path>& bundleFolders);

// Confines this process to the plan. Landlock binds the calling thread and the threads it
// starts afterwards: call it before any other thread exists. "QUILLAVEN_WIDGETS_SANDBOX=off" in the
// environment leaves it unconfined (disabled), for tests and for diagnosing a desktop.
SandboxOutcome applySandbox(const SandboxPlan& plan);

const char* toString(SandboxOutcome::State state);

}  // namespace qv::widgets
