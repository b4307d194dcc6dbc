/*
 * Installs a signed update over the installed bundle and starts it, or puts the old bundle back.
 * run checks the folder, finishes any earlier helper's work, checks the manifest and the archive's
 * digest, unpacks into a staging folder under a journal, checks the bundle, waits for the
 * application to end, swaps the bundles and waits for the new copy's ready marker. Local flags
 * record how far it got: the single catch block reads them to decide whether to swap back, which
 * texts to write, whether to drop the journal and whether to restart the application.
 */
#include "TaldorixUpdater/UpdateInstaller.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ReleaseCheck/InstallJournal.h"
#include "ReleaseCheck/ReleaseVerify.h"
#include "TaldorixUpdater/ArchiveUnpacker.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"
#include "WidgetCore/Version.h"
#include "WidgetCore/XdgPaths.h"

namespace qv::helper {
namespace fs = std::filesystem;
namespace {

// The what() of every Failure begins with one of these three texts.
constexpr const char* integrityText = "Update signature or integrity check failed";
constexpr const char* archiveText = "Invalid update archive";
constexpr const char* installText = "Application installation failed";

// A failure with the text the application shows.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// For example, a disk error gives "Application installation failed: No space left on device".
Failure installFailure(const std::string& reason) { return Failure(std::string(installText) + ": " + reason); }

// Accepts only the 8-4-4-4-12 layout with digits and upper-case A to F, so a lower-case UUID is
// refused.
bool isUpperUuid(const std::string& name) {
    if (name.size() != 36) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// lstat does not follow a link, so a link in place of the folder fails S_ISDIR. With exactMode,
// the setuid, setgid and sticky bits must be clear as well.
bool ownFolder(const fs::path& path, bool exactMode) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return !exactMode || (st.st_mode & 07777) == 0700;
}

// Errors are swallowed so that reporting a failure never throws out of the catch block.
void writeShared(const Paths& paths, const char* name, const std::string& text) {
    try {
        PrivateFiles::write(text, paths.privateFolder / name);
    } catch (const std::exception&) {
        // Nothing more can be told; the application then shows its own text.
    }
}

void removeAll(const fs::path& path) {
    std::error_code ec;
    // An empty path is skipped, so cleanup before mkdtemp has set staging does nothing.
    if (!path.empty()) fs::remove_all(path, ec);
}

// Closes the descriptor on scope exit; in run it stays open until the end of the try block.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

ReleaseMetadata checkManifest(const fs::path& folder, const Paths& paths) {
    try {
        const std::string envelope = release::readBounded(folder / "manifest.json", release::envelopeLimit);
        std::optional<std::string_view> key;
        if (paths.publicKey) key = *paths.publicKey;
        // Any failure (read over the limit, bad envelope, signature or host) collapses into the
        // one integrity text below.
        return release::verify(envelope, paths.keyFile, key, paths.host);
    } catch (const std::exception&) {
        throw Failure(integrityText);
    }
}

// The archive, opened once: the same open file is measured, hashed and unpacked.
int openArchive(const fs::path& folder, const ReleaseMetadata& manifest, Fd& archive) {
    // O_NOFOLLOW refuses a link named download.zip; O_CLOEXEC keeps the still-open file out of the
    // program launched later.
    archive.fd = ::open((folder / "download.zip").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (archive.fd < 0 || ::fstat(archive.fd, &st) != 0 || !S_ISREG(st.st_mode)) throw Failure(integrityText);
    try {
        // The hash is taken from this descriptor, and unpack reads the same one from offset 0, so
        // the bytes unpacked are the bytes checked even if the path is replaced.
        const auto digest = release::digest(archive.fd);
        if (digest.size != manifest.size || digest.sha256 != manifest.sha256) throw Failure(integrityText);
    } catch (const Error&) {
        throw Failure(integrityText);
    }
    return archive.fd;
}

// The unpacked bundle is this application at the manifest's version.
void checkBundle(const fs::path& bundle, const std::string& version) {
    struct stat st {};
    if (::lstat(bundle.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw Failure(archiveText);
    const fs::path program = bundle / "Contents" / "MacOS" / "Taldorix";
    // The program must be a plain file (not a link) with the owner's execute bit.
    if (::lstat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IXUSR) == 0)
        throw Failure(archiveText);
    try {
        const json::Json info = json::parse(release::readBounded(bundle / "Contents" / "Info.json", 65536));
        if (json::requireString(info, "CFBundleIdentifier") != ReleaseMetadata::identifier ||
            json::requireString(info, "CFBundleShortVersionString") != version)
            throw Failure(archiveText);
    } catch (const Failure&) {
        // Rethrown unchanged so that only non-Failure errors (unreadable or oversized file, bad
        // JSON, missing key) are converted below.
        throw;
    } catch (const std::exception&) {
        throw Failure(archiveText);
    }
}

bool waitForReady(const Paths& paths, const Hooks& hooks, pid_t started, const std::string& version) {
    const fs::path marker = paths.privateFolder / ("ready-" + version);
    const auto deadline = std::chrono::steady_clock::now() + hooks.readyWait;
    for (;;) {
        std::error_code ec;
        // The marker is checked before the process, so a program that wrote it and then exited
        // still counts as ready; symlink_status keeps a link from counting.
        if (fs::is_regular_file(fs::symlink_status(marker, ec))) return true;
        // With the defaults of 30000 ms and 100 ms per poll, this makes about 300 checks at most.
        if (!hooks.running(started) || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(hooks.readyPoll);
    }
}

}  // namespace

bool acceptableFolder(const fs::path& updateFolder, const Paths& paths) {
    if (!updateFolder.is_absolute() || paths.privateFolder.empty()) return false;
    const fs::path updates = paths.privateFolder / "Updates";
    // Exactly "<private>/Updates/<name>", written plainly (no "." or ".." on the way).
    if (updateFolder != updates / updateFolder.filename()) return false;
    if (!isUpperUuid(updateFolder.filename().string())) return false;
    // Every level must be a real folder owned by this user; only the update folder itself must be
    // exactly 0700.
    return ownFolder(paths.privateFolder, false) && ownFolder(updates, false) && ownFolder(updateFolder, true);
}

int run(pid_t applicationPid, const fs::path& updateFolder, const std::string& runningVersion, const Paths& paths,
        const Hooks& hooks) {
    // Refused before anything is read or written.
    if (applicationPid <= 0 || !acceptableFolder(updateFolder, paths)) return 2;
    const auto reached = [&hooks](const char* step) {
        if (hooks.reached) hooks.reached(step);
    };
    std::string version;
    fs::path staging;
    bool journal = false;
    bool releaseFault = true;  // a failure marks the version failed
    bool applicationEnded = false;
    bool swapped = false;
    pid_t started = 0;
    try {
        // What a helper before this one left half done.
        const release::Recovery before = release::recoverInterruptedInstall(
            {paths.privateFolder, paths.installLocation, updateFolder}, false);
        // Stops before touching anything when an earlier install cannot be settled.
        if (before == release::Recovery::busy || before == release::Recovery::stuck)
            throw Failure(std::string(installText) + ": an earlier installation is unfinished");

        const ReleaseMetadata manifest = checkManifest(updateFolder, paths);
        // Never back to an older or the same version, whatever was signed.
        if (!Version::newer(manifest.version, runningVersion)) throw Failure(integrityText);
        // Set only after the checks, so an integrity failure leaves version empty and writes no
        // failed-version.txt.
        version = manifest.version;
        Fd archive;
        openArchive(updateFolder, manifest, archive);

        // From here until the staging folder is in place, a failure is this disk's, not the release's.
        releaseFault = false;
        struct stat st {};
        // lstat again: a link in place of the installed copy counts as missing.
        if (::lstat(paths.installLocation.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw installFailure("the installed copy is missing");
        // The staging folder sits beside the install location, which the exchange needs because
        // both must be on one file system.
        std::string pattern = (paths.installLocation.parent_path() / ".Install-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw installFailure(std::strerror(errno));
        staging = pattern;
        release::InstallJournal entry = release::InstallJournal::ofThisProcess();
        entry.updateFolder = updateFolder;
        entry.staging = staging;
        entry.version = version;
        try {
            entry.write(paths.privateFolder);
        } catch (const std::exception& error) {
            throw installFailure(error.what());
        }
        // Set only once the journal exists, so the catch block removes only a journal this run
        // wrote.
        journal = true;
        try {
            // The archive hooks report each unpacked entry as the "unpacking" step.
            unpack(archive.fd, staging, {}, [&reached] { reached("unpacking"); });
        } catch (const DiskError& error) {
            throw installFailure(error.what());
        } catch (const ArchiveError&) {
            releaseFault = true;
            throw Failure(archiveText);
        }
        // From here on a failure is blamed on the release again.
        releaseFault = true;
        reached("unpacked");
        // The bundle unpacks under its installed name, for example staging/Taldorix.app for that
        // install location.
        const fs::path fresh = staging / paths.installLocation.filename();
        checkBundle(fresh, version);

        // Written only after the bundle has passed its checks.
        PrivateFiles::write("", updateFolder / "prepared");
        reached("prepared");
        if (!hooks.waitForExit(applicationPid, hooks.exitWait)) throw installFailure("the application did not quit");
        // From here the catch block restarts the application, since it has already ended.
        applicationEnded = true;

        ::unlink((paths.privateFolder / ("ready-" + version)).c_str());
        if (hooks.exchange(fresh, paths.installLocation) != 0) throw installFailure(std::strerror(errno));
        // The previous bundle now waits at `fresh`, to be put back on any failure.
        swapped = true;
        reached("swapped");
        started = hooks.launch(paths.installLocation);
        // A start failure is thrown after swapped is set, so the old bundle is put back.
        if (started <= 0) throw installFailure("the new version could not be started");
        reached("started");
        if (!waitForReady(paths, hooks, started, version)) throw installFailure("the new version did not start");

        // After the swap the staging folder holds the previous bundle, which is discarded here.
        removeAll(staging);
        removeAll(updateFolder);
        release::InstallJournal::remove(paths.privateFolder);
        return 0;
    } catch (const std::exception& error) {
        std::string text = error.what();
        // Without a swap there is nothing to put back, so the cleanup counts as restored.
        bool restored = !swapped;
        if (swapped) {
            // The new process gets SIGTERM without a wait, then the old bundle is swapped back
            // from staging.
            if (started > 0 && hooks.running(started)) ::kill(started, SIGTERM);
            restored = hooks.exchange(staging / paths.installLocation.filename(), paths.installLocation) == 0;
            if (!restored) text += "; the previous version is kept in " + staging.string();
        }
        if (restored) removeAll(staging);
        writeShared(paths, "update-error.txt", text);
        // failed-version.txt is written only when the manifest was read and the fault lies with
        // the release, not the disk.
        if (!version.empty() && releaseFault) writeShared(paths, "failed-version.txt", version);
        removeAll(updateFolder);
        // A copy that could not be put back stays in the journal for the next start to retry.
        if (journal && restored) release::InstallJournal::remove(paths.privateFolder);
        // Starts whatever bundle sits at the install location: the restored one, or the new one
        // when putting the old one back failed.
        if (applicationEnded) hooks.launch(paths.installLocation);
        return 1;
    }
}

}  // namespace qv::helper
