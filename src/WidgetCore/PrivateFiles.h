#pragma once

// The one way the system reads and writes its own files (settings, notes, prayer state,
// snapshot, news queue, identity, defaults, live evidence): owner-only, bounded reads that
// never follow a link, and atomic writes that leave either the old or the new file.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace qv::PrivateFiles {

constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;
constexpr std::string_view temporaryPrefix = ".private-";

// The contents of the file at `path`, or nullopt when nothing is there (a dangling link
// counts as nothing). The path itself must not be a link and must be a regular file owned
// by this user, else a readNoPermission error; a file of more than `limit` bytes is refused
// with the corrupt-file error (at most limit + 1 bytes are ever read). A successful read
// leaves the file at mode 0600. Other failures come as POSIX errors.
std::optional<std::string> read(const std::filesystem::path& path, std::size_t limit);

// The same read for a file that only its writer may change (the widget program reads the
// application's snapshot): the same checks and limit, but the file is left as it is.
std::optional<std::string> readUnchanged(const std::filesystem::path& path, std::size_t limit);

// Replaces the file at `path` with exactly `data`, mode 0600, in one step: the folder is
// created (with its parents) or tightened to 0700, must not be a link (writeNoPermission),
// a fresh temporary file is created 0600 beside the target, written, flushed, renamed over
// the target, and the folder is flushed. On failure the old file stays as it was and no
// temporary file is left behind. Once the rename is done the write has taken effect: a
// failed flush of the folder after it is logged, not thrown.
void write(std::string_view data, const std::filesystem::path& path);

// Creates `folder` and any missing parents with mode 0700; existing folders are left as
// they are. Used by the writer; exposed for callers that need a private folder themselves.
void createFolders(const std::filesystem::path& folder);

namespace testing {

// The system calls of a write, replaceable by tests to inject a failure at each step.
struct SysCalls {
    std::function<int(int dirfd, const char* name, int flags, mode_t mode)> openat;
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int dirfd, const char* from, int todirfd, const char* to)> renameat;
};

// The real calls.
SysCalls systemCalls();

// Installs `calls` for the lifetime of the object (tests only; not thread-safe).
class ScopedSysCalls {
public:
    explicit ScopedSysCalls(SysCalls calls);
    ~ScopedSysCalls();
    ScopedSysCalls(const ScopedSysCalls&) = delete;
    ScopedSysCalls& operator=(const ScopedSysCalls&) = delete;

private:
    SysCalls previous_;
};

}  // namespace testing

}  // namespace qv::PrivateFiles
