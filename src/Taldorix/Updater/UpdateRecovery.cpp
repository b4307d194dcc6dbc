/*
 * Runs recovery of a half-done install once at launch. The instance lock skips it when another
 * copy holds the lock. If the unconfirmed new version was rolled back and this process is that
 * installed copy, the restored program is started and an exit code is returned.
 */
#include "Taldorix/Updater/UpdateRecovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "ReleaseCheck/InstallJournal.h"
#include "Taldorix/Market/MarketConfig.h"
#include "Taldorix/Updater/UpdatePaths.h"

namespace qv::updater {
namespace fs = std::filesystem;

RecoveryStart RecoveryStart::system() {
    RecoveryStart start;
    start.privateFolder = market::applicationFolder();
    start.installLocation = updater::installLocation();
    start.runningBundle = updater::runningBundle();
    // Passes on this process's arguments without the program name.
    start.start = [](const fs::path& program) {
        QStringList arguments = QCoreApplication::arguments();
        if (!arguments.isEmpty()) arguments.removeFirst();
        return QProcess::startDetached(QString::fromStdString(program.string()), arguments);
    };
    return start;
}

std::optional<int> recoverInterruptedUpdate(const RecoveryStart& start) {
    if (start.privateFolder.empty() || start.installLocation.empty()) return std::nullopt;
    // A lock file that is missing or cannot be opened does not stop recovery.
    const int lock = ::open((start.privateFolder / "instance.lock").c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (lock >= 0) {
        // A non-blocking lock that fails means another running copy holds it. The lock is released
        // at once by closing.
        const bool otherCopy = ::flock(lock, LOCK_EX | LOCK_NB) != 0;
        ::close(lock);
        if (otherCopy) return std::nullopt;
    }
    const bool fromInstall = sameLocation(start.runningBundle, start.installLocation);
    // Recovery runs whether or not this process runs from the install; only the restart depends on
    // that.
    const auto outcome = release::recoverInterruptedInstall({start.privateFolder, start.installLocation, {}}, true);
    if (outcome != release::Recovery::rolledBack || !fromInstall) return std::nullopt;
    // This process is the new version that was just taken back: the restored copy carries on.
    const fs::path program = start.installLocation / "Contents" / "MacOS" / "Taldorix";
    // Returns 0 when the restored copy started and 1 when it could not, including when start is
    // unset.
    return start.start && start.start(program) ? 0 : 1;
}

}  // namespace qv::updater
