// The helper's real world: the user's folders, process waits and starts, the atomic swap.

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ReleaseCheck/ReleaseVerify.h"
#include "TaldorixUpdater/UpdateInstaller.h"
#include "WidgetCore/XdgPaths.h"

namespace qv::helper {
namespace fs = std::filesystem;

Paths Paths::system() {
    Paths paths;
    // Each path stays empty when its base is unknown; acceptableFolder refuses an empty private
    // folder, so run then returns 2.
    if (auto data = xdg::dataHome()) paths.privateFolder = *data / "Taldorix";
    if (auto home = xdg::home()) paths.installLocation = *home / "Applications" / "Taldorix" / "Taldorix.app";
    paths.keyFile = release::publicKeyFile();
    // The same service the application was configured with (it passes its environment on).
    const char* host = std::getenv("TALDORIX_MARKET_HOST");
    // An unset or empty variable falls back to the built-in host.
    paths.host = host && *host ? host : QUILLAVEN_MARKET_HOST;
    return paths;
}

Hooks Hooks::system() {
    Hooks hooks;
    hooks.waitForExit = [](pid_t pid, std::chrono::milliseconds limit) {
        // A pid file descriptor becomes readable once the process ends; when none can be opened,
        // ESRCH (no such process) counts as already ended.
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) return errno == ESRCH;
        pollfd p{fd, POLLIN, 0};
        // A timeout or a poll error leaves ready at zero or below, which gives false.
        const int ready = ::poll(&p, 1, static_cast<int>(limit.count()));
        ::close(fd);
        return ready > 0;
    };
    hooks.launch = [](const fs::path& bundle) -> pid_t {
        const fs::path program = bundle / "Contents" / "MacOS" / "Taldorix";
        const pid_t pid = ::fork();
        // In the child, a new session detaches it from the helper; if execv returns, exit code 127
        // marks the failed start.
        if (pid == 0) {
            ::setsid();
            const char* argv[] = {program.c_str(), nullptr};
            ::execv(program.c_str(), const_cast<char* const*>(argv));
            ::_exit(127);
        }
        // A failed fork gives 0, which run treats as not started.
        return pid > 0 ? pid : 0;
    };
    hooks.running = [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means our child still runs and its pid means it has just been reaped;
        // for a process that is not our child, signal 0 probes whether it exists.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == 0) return true;
        if (done == pid) return false;
        return ::kill(pid, 0) == 0;
    };
    hooks.exchange = [](const fs::path& a, const fs::path& b) {
        // Both paths trade places in one rename, so the install location is never missing in
        // between.
        return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
    };
    return hooks;
}

}  // namespace qv::helper
