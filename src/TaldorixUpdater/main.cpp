// TaldorixUpdater <application pid> <update folder> <running version>
// Started by the application from its installed bundle once a release is downloaded and
// verified; installs the release and starts it, or leaves the previous version in place.

#include <cstdio>
#include <string>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "TaldorixUpdater/UpdateInstaller.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: TaldorixUpdater PID UPDATE-FOLDER RUNNING-VERSION\n");
        return 2;
    }
    // Descriptors the application left open are not ours to keep.
    ::syscall(SYS_close_range, 3u, ~0u, 0u);
    // The application quitting must not take the helper with it.
    ::signal(SIGHUP, SIG_IGN);

    const std::string pidText = argv[1];
    if (pidText.empty() || pidText.size() > 9 || pidText.find_first_not_of("0123456789") != std::string::npos)
        return 2;
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    return qv::helper::run(pid, argv[2], argv[3], qv::helper::Paths::system(), qv::helper::Hooks::system());
}
