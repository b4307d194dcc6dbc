/*
 * Helpers for the install tests: writing files with a mode, building small bundles, rewriting a
 * bundle's version, snapshotting whole trees for comparison, listing folder names, and running a
 * program to its end. run() joins the child's standard output and error on one pipe and reads
 * until every writer has closed it. That way a detached copy the program starts is waited for too.
 * After 120 seconds the child is killed.
 */
#include "InstallSupport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "WidgetCore/Json.h"

namespace qv::installtest {
namespace fs = std::filesystem;

void place(const fs::path& path, const std::string& bytes, unsigned mode) {
    fs::create_directories(path.parent_path());
    {
        // The stream closes at the end of this block, so the bytes are written before chmod sets
        // the mode.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    ::chmod(path.c_str(), mode);
}

void makeBundle(const fs::path& bundle, const std::string& version, const std::string& identifier,
                const std::string& executable) {
    json::Json info = json::Json::object();
    if (!identifier.empty()) info["CFBundleIdentifier"] = identifier;
    if (!version.empty()) info["CFBundleShortVersionString"] = version;
    if (!executable.empty()) info["CFBundleExecutable"] = executable;
    place(bundle / "Contents" / "Info.json", info.dump());
    // The program's bytes include the version, so bundles of different versions differ in their
    // snapshots.
    place(bundle / "Contents" / "MacOS" / (executable.empty() ? "Taldorix" : executable), "program " + version, 0755);
    place(bundle / "Contents" / "Resources" / "catalog.json", "[\"" + version + "\"]");
}

void setVersion(const fs::path& bundle, const std::string& version) {
    const fs::path file = bundle / "Contents" / "Info.json";
    // The other keys in Info.json are kept; only the short version is replaced.
    json::Json info = json::parse(slurp(file));
    info["CFBundleShortVersionString"] = version;
    place(file, info.dump());
}

Tree snapshot(const fs::path& root) {
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        struct stat st {};
        ::lstat(p.c_str(), &st);
        std::string entry = std::to_string(st.st_mode) + ":";
        if (S_ISLNK(st.st_mode))
            entry += fs::read_symlink(p).string();
        else if (S_ISREG(st.st_mode))
            entry += slurp(p);
        // Keys are relative to root, so snapshots of two different folders compare equal when
        // their contents match.
        tree[fs::relative(p, root).string()] = entry;
    }
    return tree;
}

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> found;
    // With an error code, a missing folder yields an empty list instead of throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

Finished run(const fs::path& program, const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
        const fs::path& folder) {
    int pipe[2];
    // Close-on-exec keeps both ends out of the child. The dup2 into descriptors 1 and 2 gives the
    // child copies without that flag.
    if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    // argv and envp point into these strings, so the strings must outlive the spawn call.
    std::vector<char*> argv, envp;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = environment;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        throw std::runtime_error("could not start " + program.string());
    }

    Finished result;
    // Generous: the whole run takes well under a second on an idle machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    char buffer[4096];
    for (;;) {
        pollfd p{pipe[0], POLLIN, 0};
        // A 200 ms poll lets the deadline be checked even while the child prints nothing.
        const int ready = ::poll(&p, 1, 200);
        if (ready > 0) {
            const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
            if (n > 0) {
                result.output.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0) break;  // every holder has let go
            // An interrupted read is tried again; any other error ends the reading.
            if (errno != EINTR) break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            result.output += "\n[timed out]";
            break;
        }
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit gives its own status, and death by a signal gives 128 plus the signal number,
    // so a SIGKILL after a time-out gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace qv::installtest
