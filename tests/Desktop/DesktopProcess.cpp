/*
 * Starts, runs and stops child processes with fork and execve, resolving program names against
 * PATH without a shell. startProcess leaves a long-lived child writing into an appended log.
 * runProcess collects a short-lived child's stdout and stderr through pipes under a deadline, and
 * readLine reads one line from a descriptor under a deadline. Every child enters its own process
 * group and is killed when its parent dies, so stopProcess can signal the whole group through the
 * negated pid.
 */
#include "Desktop/DesktopProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::test::detail {

namespace {

using Clock = std::chrono::steady_clock;

// Builds the null-terminated char* array that execve wants. It points into `items`, which must
// outlive it, and it is built before fork so the child allocates nothing.
struct CArgs {
    explicit CArgs(const std::vector<std::string>& items) {
        for (const auto& item : items) pointers.push_back(const_cast<char*>(item.c_str()));
        pointers.push_back(nullptr);
    }
    std::vector<char*> pointers;
};

// Only async-signal-safe calls between fork and exec: the parent may have threads.
[[noreturn]] void execChild(pid_t parent, const std::string& path, const CArgs& args, const CArgs& env) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal will ever come, so this check
    // exits instead of leaving an orphan running.
    if (getppid() != parent) _exit(127);
    execve(path.c_str(), args.pointers.data(), env.pointers.data());
    // Reached only when execve fails; 127 follows the shell convention for a program that could
    // not be run.
    _exit(127);
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// Names containing a slash are returned untouched. Otherwise each PATH entry is tried in order,
// and an empty entry means the current directory: for "/a::/b" the candidates are /a/name, ./name
// and /b/name.
std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon produce a final empty entry.
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

pid_t startProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int keepFd, const std::string& log) {
    const std::string path = findProgram(argv.at(0));
    if (path.empty()) return -1;
    const CArgs args(argv);
    const CArgs environment(env);
    // Opened O_CLOEXEC so the originals do not leak into the child; dup2 onto 0, 1 and 2 clears
    // that flag on the copies.
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        if (devNull >= 0) dup2(devNull, 0);
        if (logFd >= 0) {
            dup2(logFd, 1);
            dup2(logFd, 2);
        }
        // Setting the descriptor flags to 0 drops FD_CLOEXEC, so `keepFd` survives execve.
        if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
        execChild(parent, path, args, environment);
    }
    if (devNull >= 0) close(devNull);
    if (logFd >= 0) close(logFd);
    if (pid > 0) setpgid(pid, pid);  // no race with the child's own call
    return pid;
}

ToolOutput runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      int timeoutMs) {
    ToolOutput result;
    const std::string path = findProgram(argv.at(0));
    if (path.empty()) {
        result.err = argv.at(0) + ": not found";
        return result;
    }
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    const CArgs args(argv);
    const CArgs environment(env);
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        if (devNull >= 0) dup2(devNull, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execChild(parent, path, args, environment);
    }
    if (devNull >= 0) close(devNull);
    // The parent's write ends must be closed, or read would never see end of file once the child
    // exits.
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }
    setpgid(pid, pid);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int openPipes = 2;
    bool timedOut = false;
    // Both pipes are drained in one loop, so a child blocked on a full stderr pipe cannot stall
    // the reading of stdout.
    while (openPipes > 0) {
        const int wait = remainingMs(deadline);
        if (wait == 0) {
            timedOut = true;
            break;
        }
        if (poll(fds, 2, wait) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --openPipes;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    // On timeout the group is stopped and reaped, and exitCode keeps ToolOutput's default.
    if (timedOut) {
        stopProcess(pid);
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Returns empty on timeout, end of file or a read error. Bytes after the first newline in the last
// chunk read are discarded.
std::string readLine(int fd, int timeoutMs) {
    std::string line;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (line.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        const int wait = remainingMs(deadline);
        if (wait == 0) return {};
        const int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return {};
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return {};
        line.append(buffer, static_cast<size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

void stopProcess(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (Clock::now() < deadline) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // ECHILD means the process was already reaped. In both cases the group is still killed, to
        // take any leftover members with it.
        if (done == pid || (done < 0 && errno == ECHILD)) {
            kill(-pid, SIGKILL);  // anything the process left behind in its group
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace qv::test::detail
