/*
 * Reads, writes and acts on the install journal, a small JSON record in the private folder naming
 * the helper process (id and start time), its update folder, its staging folder and the target
 * version. recoverInterruptedInstall drives the rest: readJournal loads the record, processStart
 * tells whether the helper still lives, plausible limits which paths may be touched, and
 * bundleVersion with the ready marker decides between keeping, rolling back or only cleaning. The
 * update folders are swept at the end of every path except busy and stuck.
 */
#include "ReleaseCheck/InstallJournal.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ReleaseCheck/ReleaseVerify.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::release {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t journalLimit = 16384;

// Errors are dropped: a path that is already gone or cannot be removed is left as it is, and an
// empty path is never passed on.
void removeAll(const fs::path& path) {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
}

// lstat, not stat: a symbolic link to a directory is not taken for one, so a linked bundle or
// parked copy counts as absent.
bool isDirectory(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The version a bundle says it is, when it says so readably.
std::optional<std::string> bundleVersion(const fs::path& bundle) {
    // Any failure (no real directory, an unreadable Info.json or one over 64 KiB, bad JSON) gives
    // nullopt, which recoverInterruptedInstall answers with stuck.
    try {
        if (!isDirectory(bundle)) return std::nullopt;
        const json::Json info = json::parse(readBounded(bundle / "Contents" / "Info.json", 65536));
        return json::optionalString(info, "CFBundleShortVersionString");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Only paths of the shapes the helper makes are ever removed or swapped.
bool plausible(const InstallJournal& j, const RecoveryPlaces& places) {
    // Example: staging "<install parent>/.Install-a1B2c3" passes, since the prefix takes 9 of its
    // 15 characters, while the same name in another folder or ".Install-x" fails. The update
    // folder must sit directly in "Updates" with a 36-character name, and a version without "/"
    // keeps "ready-<version>" inside the private folder.
    const std::string stagingName = j.staging.filename().string();
    const std::string folderName = j.updateFolder.filename().string();
    return !j.version.empty() && j.version.find('/') == std::string::npos &&
           j.staging == places.installLocation.parent_path() / stagingName &&
           stagingName.rfind(".Install-", 0) == 0 && stagingName.size() == 15 &&
           j.updateFolder == places.privateFolder / "Updates" / folderName && folderName.size() == 36;
}

std::optional<InstallJournal> readJournal(const fs::path& privateFolder) {
    try {
        const auto text = PrivateFiles::read(privateFolder / InstallJournal::fileName, journalLimit);
        // No text means no journal, which the caller treats as nothing to recover.
        if (!text) return std::nullopt;
        const json::Json body = json::parse(*text);
        InstallJournal j;
        // A missing or mistyped member throws into the catch below; the empty journal it returns
        // has an empty version, so plausible rejects it and only the file itself is removed.
        j.helper = static_cast<pid_t>(json::requireInt(body, "helper"));
        j.helperStart = static_cast<std::uint64_t>(json::requireInt(body, "helperStart"));
        j.updateFolder = json::requireString(body, "updateFolder");
        j.staging = json::requireString(body, "staging");
        j.version = json::requireString(body, "version");
        return j;
    } catch (const std::exception&) {
        // Unreadable: nothing in it can be trusted to name what to remove.
        return InstallJournal{};
    }
}

// The error_code overload makes a missing or unreadable Updates folder yield no entries instead of
// throwing.
void sweepUpdateFolders(const RecoveryPlaces& places) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(places.privateFolder / "Updates", ec))
        if (entry.path() != places.keepFolder) removeAll(entry.path());
}

// Best effort: a failed write of the error text is swallowed so recovery goes on.
void tell(const RecoveryPlaces& places, bool report, const std::string& text) {
    if (!report) return;
    try {
        PrivateFiles::write(text, places.privateFolder / "update-error.txt");
    } catch (const std::exception&) {
    }
}

}  // namespace

// Example line "1234 (a (b) c) S 1 ...": rfind takes the last ')', so parentheses inside the
// command name do not shift the fields; the first token after it is the state, field 3, and
// counting on reaches the start time at field 22.
std::optional<std::uint64_t> processStart(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // After the command name in parentheses: state (field 3) ... start time (field 22).
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int index = 3; fields >> field; ++index) {
        if (index == 3 && (field == "Z" || field == "X")) return std::nullopt;
        if (index == 22) return std::stoull(field);
    }
    return std::nullopt;
}

InstallJournal InstallJournal::ofThisProcess() {
    InstallJournal j;
    j.helper = ::getpid();
    // 0 when this process's /proc entry cannot be read.
    j.helperStart = processStart(j.helper).value_or(0);
    return j;
}

void InstallJournal::write(const fs::path& privateFolder) const {
    json::Json body;
    body["helper"] = static_cast<std::int64_t>(helper);
    body["helperStart"] = static_cast<std::int64_t>(helperStart);
    body["updateFolder"] = updateFolder.string();
    body["staging"] = staging.string();
    body["version"] = version;
    PrivateFiles::write(json::dump(body), privateFolder / fileName);
}

// The result of unlink is ignored, so a missing journal is no error.
void InstallJournal::remove(const fs::path& privateFolder) { ::unlink((privateFolder / fileName).c_str()); }

Recovery recoverInterruptedInstall(const RecoveryPlaces& places, bool report) {
    const auto journal = readJournal(places.privateFolder);
    if (!journal) {
        sweepUpdateFolders(places);
        return Recovery::nothing;
    }
    const InstallJournal& j = *journal;
    // Same id and same start time means the helper is alive and the journal is its own; a reused
    // id shows another start time and falls through to recovery.
    if (j.helper > 0 && processStart(j.helper) == j.helperStart) return Recovery::busy;
    if (!plausible(j, places)) {
        // It names nothing that may be removed: only the journal itself goes, so that it
        // blocks no later installation.
        InstallJournal::remove(places.privateFolder);
        sweepUpdateFolders(places);
        return Recovery::cleaned;
    }

    // The previous copy, moved into the staging folder under the install location's own name.
    const fs::path parked = j.staging / places.installLocation.filename();
    const auto installed = bundleVersion(places.installLocation);
    Recovery outcome = Recovery::cleaned;
    if (!installed) {
        // The installed copy is not readable: whatever is parked may be all that is left.
        return Recovery::stuck;
    } else if (*installed != j.version || !isDirectory(parked)) {
        // Not swapped (the staging folder holds the new version, whole or in part), or
        // swapped with nothing parked to go back to.
    } else if (fs::is_regular_file(fs::symlink_status(places.privateFolder / ("ready-" + j.version)))) {
        outcome = Recovery::finished;
    } else {
        // RENAME_EXCHANGE swaps the two paths in one step, so the previous copy returns to the
        // install location and the unconfirmed new version lands in the staging folder, which the
        // removal below deletes.
        if (::syscall(SYS_renameat2, AT_FDCWD, parked.c_str(), AT_FDCWD, places.installLocation.c_str(),
                      RENAME_EXCHANGE) != 0) {
            tell(places, report,
                 "Application installation failed: the update was interrupted; the previous version is kept in " +
                     j.staging.string());
            return Recovery::stuck;
        }
        outcome = Recovery::rolledBack;
        tell(places, report, "Application installation failed: the update was interrupted; the previous version is restored");
    }
    // The staging and update folders go before the journal: if this is cut short, the journal
    // still names them for the next run.
    removeAll(j.staging);
    removeAll(j.updateFolder);
    InstallJournal::remove(places.privateFolder);
    sweepUpdateFolders(places);
    return outcome;
}

}  // namespace qv::release
