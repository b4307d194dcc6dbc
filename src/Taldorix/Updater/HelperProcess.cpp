/*
 * Starts the updater helper detached and keeps its pid plus, when the kernel provides one, a
 * pidfd. running and terminate use the pidfd when it is open and fall back to the numeric pid
 * otherwise.
 */
#include "Taldorix/Updater/HelperProcess.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>

#include "WidgetCore/Errors.h"

namespace qv {

HelperProcess::~HelperProcess() {
    // Only the descriptor is released; the helper process itself is left running.
    if (pidfd_ >= 0) ::close(pidfd_);
}

void HelperProcess::start(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    if (::access(program.c_str(), X_OK) != 0) throw posixError(errno, program.string());
    QStringList list;
    for (const auto& argument : arguments) list << QString::fromStdString(argument);
    qint64 pid = 0;
    if (!QProcess::startDetached(QString::fromStdString(program.string()), list, QString(), &pid) || pid <= 0)
        throw posixError(ENOEXEC, program.string());
    pid_ = pid;
    // The syscall returns -1 where pidfd_open is unavailable, leaving pidfd_ negative so the other
    // methods use pid_.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}

bool HelperProcess::running() const {
    if (pid_ <= 0) return false;
    if (pidfd_ >= 0) {
        pollfd p{pidfd_, POLLIN, 0};
        // A pidfd becomes readable once the process exits, so a zero-timeout poll that reports
        // nothing ready means it is still running.
        return ::poll(&p, 1, 0) == 0;
    }
    // Signal 0 sends nothing and only checks that the pid can be signalled.
    return ::kill(static_cast<pid_t>(pid_), 0) == 0;
}

void HelperProcess::terminate() {
    if (!running()) return;
    if (pidfd_ >= 0)
        ::syscall(SYS_pidfd_send_signal, pidfd_, SIGTERM, nullptr, 0);
    else
        ::kill(static_cast<pid_t>(pid_), SIGTERM);
}

}  // namespace qv
