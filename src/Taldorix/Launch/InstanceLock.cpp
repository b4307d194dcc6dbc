/*
 * Takes the single-instance lock through POSIX calls and keeps the descriptor open while held,
 * since closing it drops the flock. acquire starts from a released state and releases again on
 * every outcome except held. The free functions prepare and probe the private folder.
 */
#include "Taldorix/Launch/InstanceLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

InstanceLock::Result InstanceLock::acquire(const std::filesystem::path& folder) {
    // Releasing first means a repeated acquire drops the old descriptor and its lock instead of
    // leaking them.
    release();
    error_.clear();
    const std::filesystem::path file = folder / fileName;
    // O_NOFOLLOW makes open fail when a symbolic link sits at the lock path.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = file.string() + ": " + std::strerror(errno);
        return Result::failed;
    }
    struct stat info {};
    // A directory, pipe or other non-regular file at the path is refused.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = file.string() + ": not a regular file";
        release();
        return Result::failed;
    }
    int rc;
    // A signal arriving during flock retries it instead of reporting failure.
    do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return Result::held;
    // EWOULDBLOCK means another holder has the lock; that case leaves error() empty.
    const bool busy = errno == EWOULDBLOCK;
    error_ = busy ? std::string() : file.string() + ": " + std::strerror(errno);
    release();
    return busy ? Result::busy : Result::failed;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

bool makePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        // Parents get the default mode; only the last folder is made with 0700, and EEXIST covers
        // one created in between.
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return std::filesystem::is_directory(folder, ec);
}

bool folderWritable(const std::filesystem::path& folder) {
    // The process id in the name keeps probes of concurrent copies apart.
    const std::filesystem::path probe = folder / (".write-check-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // An existing probe file counts as writable; any other open failure as not.
    if (fd < 0) return errno == EEXIST;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace qv
