/*
 * Forks a helper before confinement that holds one end of a socket pair. For each 'S' byte the
 * host sends, the helper reads the link-handler desktop entry and starts its command in a new
 * session. The host keeps the other end in an AppStarter. AppStarter is move-only and closes its
 * end on destruction, and the helper then ends at EOF.
 */
#include "QuillavenWidgets/AppStarter.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "Platform/ApplicationBus.h"
#include "Platform/DesktopEntry.h"
#include "Platform/XdgDataFiles.h"

namespace qv::widgets {

AppStarter::~AppStarter() {
    if (fd_ >= 0) ::close(fd_);
}

// The moved-from object is left with -1, so its destructor closes nothing.
AppStarter::AppStarter(AppStarter&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

AppStarter& AppStarter::operator=(AppStarter&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool AppStarter::startApplication() {
    const auto entry = xdgData::locate(std::filesystem::path("applications") / applicationBus::linkHandlerEntry);
    if (!entry) return false;
    const auto text = xdgData::readSmallText(*entry);
    if (!text) return false;
    const auto keys = desktopEntry::readGroup(*text);
    const auto exec = keys.find("Exec");
    if (exec == keys.end()) return false;
    const auto command = xdgData::commandWithoutFieldCodes(exec->second);
    if (!command) return false;

    // The pointers point into `command`, which lives until execv replaces the process image.
    std::vector<char*> argv;
    for (const auto& a : *command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // In the helper SIGCHLD is ignored, so the started program is not left as a zombie although
    // nobody waits for it.
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Ignored signals would stay ignored across exec.
        std::signal(SIGCHLD, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        ::setsid();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // True means only that the fork succeeded, not that the program ran.
    return true;
}

AppStarter AppStarter::fork() {
    int fds[2];
    // SOCK_CLOEXEC keeps both ends out of every program the helper later execs.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return AppStarter();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return AppStarter();
    }
    if (pid > 0) {
        ::close(fds[1]);
        return AppStarter(fds[0]);
    }
    // The helper: children are reaped by the kernel; each byte is one request.
    ::close(fds[0]);
    std::signal(SIGCHLD, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);  // a Ctrl-C meant for the host ends the helper through EOF
    for (;;) {
        char request = 0;
        const ssize_t n = ::read(fds[1], &request, 1);
        if (n < 0 && errno == EINTR) continue;
        // End of stream or a read error: the host closed its end or exited.
        if (n <= 0) ::_exit(0);
        // Any byte other than 'S' is read and ignored.
        if (request == 'S') startApplication();
    }
}

bool AppStarter::start() const {
    if (fd_ < 0) return false;
    const char request = 'S';
    for (;;) {
        // MSG_NOSIGNAL turns a vanished helper into an error return instead of SIGPIPE, so start()
        // just returns false.
        const ssize_t n = ::send(fd_, &request, 1, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        return n == 1;
    }
}

}  // namespace qv::widgets
