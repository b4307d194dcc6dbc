/*
 * Reads and writes small files kept private to the current user. Reads open without following
 * links and accept only a regular file owned by the effective user and within a size limit; they
 * can also tighten its mode. Writes go to a fresh temporary name in the target's folder, which is
 * first created or made private. The data is written, flushed and closed, then renamed over the
 * target, and the folder is flushed, so the target holds either the old contents or the full new
 * ones. The openat, write, fsync and renameat calls go through a replaceable table that
 * testing::ScopedSysCalls swaps for one scope.
 */
#include "WidgetCore/PrivateFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WidgetCore/BoundedRead.h"
#include "WidgetCore/Errors.h"

namespace qv::PrivateFiles {
namespace {

// One table per process, starting as the real calls; ScopedSysCalls replaces it in place.
testing::SysCalls& calls() {
    static testing::SysCalls current = testing::systemCalls();
    return current;
}

// errno as it came, or EIO when a call failed without setting one.
Error lastPosixError(const std::filesystem::path& path) {
    int e = errno;
    return posixError(e > 0 ? e : EIO, path.string());
}

std::string newUuid() {
    // Fills 16 random bytes, looping over short reads and EINTR; any other failure throws.
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw posixError(errno > 0 ? errno : EIO, "random bytes");
        }
        got += static_cast<std::size_t>(n);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 hex digits, four hyphens and the terminator make 37 characters.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Owns one descriptor and closes it on destruction. Copying is deleted so the descriptor is closed
// only once.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result (a late write error can surface here).
    int reset() {
        int result = 0;
        if (fd_ >= 0) result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// "a/b//" becomes "a/b", while a lone "/" is kept.
std::filesystem::path withoutTrailingSeparators(const std::filesystem::path& p) {
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t limit, bool tighten) {
    // O_NOFOLLOW makes a final link fail with ELOOP. O_NONBLOCK keeps the open of a FIFO from
    // waiting for a writer, and the regular-file check below then refuses it.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        int e = errno;
        // A missing file, or a missing folder on the way, reads as no file.
        if (e == ENOENT || e == ENOTDIR) return std::nullopt;
        if (e == ELOOP) {
            // A link: one that leads nowhere counts as no file, any other is refused.
            struct stat target;
            if (::stat(path.c_str(), &target) != 0 && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP))
                return std::nullopt;
            throw fileError(fileCode::readNoPermission, path.string());
        }
        // Restores the open() error for lastPosixError.
        errno = e;
        throw lastPosixError(path);
    }

    struct stat st;
    if (::fstat(fd.get(), &st) != 0) throw lastPosixError(path);
    // Only a regular file owned by the effective user is read. A device, a folder or another
    // user's file is refused as a permission error.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        throw fileError(fileCode::readNoPermission, path.string());
    // Checked before reading, so an oversized file is refused without being loaded.
    if (static_cast<std::uintmax_t>(st.st_size) > limit) throw corruptFile(path.string());
    // Only the read() path sets the mode back to fileMode, and only when it differs.
    if (tighten && (st.st_mode & 07777) != fileMode && ::fchmod(fd.get(), fileMode) != 0)
        throw lastPosixError(path);

    std::string data;
    if (int error = readAtMost(fd.get(), limit, static_cast<std::size_t>(st.st_size), data))
        throw posixError(error, path.string());
    // The data read is checked again, since it need not match the size fstat reported.
    if (data.size() > limit) throw corruptFile(path.string());
    return data;
}

}  // namespace

std::optional<std::string> read(const std::filesystem::path& path, std::size_t limit) {
    return readFile(path, limit, true);
}

std::optional<std::string> readUnchanged(const std::filesystem::path& path, std::size_t limit) {
    return readFile(path, limit, false);
}

// Creates missing folders from the top down. If mkdir fails with ENOENT, the parent is created
// first and the folder is tried again. An existing path is accepted as it is, and so is EEXIST on
// the retry, as when another process made the folder in between.
void createFolders(const std::filesystem::path& folder) {
    const std::filesystem::path p = withoutTrailingSeparators(folder);
    if (p.empty()) return;
    if (::mkdir(p.c_str(), folderMode) == 0) {
        // The umask may have taken bits away; the folder must be usable and private.
        if (::chmod(p.c_str(), folderMode) != 0) throw lastPosixError(p);
        return;
    }
    if (errno == EEXIST) return;
    if (errno != ENOENT) throw lastPosixError(p);
    const std::filesystem::path parent = p.parent_path();
    // An empty parent, or one equal to the path, means there is no higher level to create, so the
    // ENOENT is thrown.
    if (parent.empty() || parent == p) throw lastPosixError(p);
    createFolders(parent);
    if (::mkdir(p.c_str(), folderMode) == 0) {
        if (::chmod(p.c_str(), folderMode) != 0) throw lastPosixError(p);
        return;
    }
    if (errno != EEXIST) throw lastPosixError(p);
}

void write(std::string_view data, const std::filesystem::path& path) {
    const std::filesystem::path target = withoutTrailingSeparators(path);
    const std::string name = target.filename().string();
    // Rejects a path whose last part is empty, "." or "..", reporting it as EISDIR.
    if (name.empty() || name == "." || name == ".." || target.string().back() == '/')
        throw posixError(EISDIR, path.string());
    std::filesystem::path folder = target.parent_path();
    // A bare file name is written in the current folder.
    if (folder.empty()) folder = ".";

    createFolders(folder);
    // O_NOFOLLOW refuses a folder that is a link. That case, like a non-folder, is reported as a
    // permission error.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        if (errno == ELOOP || errno == ENOTDIR) throw fileError(fileCode::writeNoPermission, folder.string());
        throw lastPosixError(folder);
    }
    struct stat st;
    if (::fstat(dir.get(), &st) != 0) throw lastPosixError(folder);
    if (!S_ISDIR(st.st_mode)) throw fileError(fileCode::writeNoPermission, folder.string());
    // A folder with other permission bits is reset to folderMode before anything is created in it.
    if ((st.st_mode & 07777) != folderMode && ::fchmod(dir.get(), folderMode) != 0) throw lastPosixError(folder);

    const std::string temporary = std::string(temporaryPrefix) + newUuid();
    const std::filesystem::path temporaryPath = folder / temporary;
    auto& sys = calls();
    // O_EXCL with the random name guarantees a new file, so no existing file or link is written
    // through.
    Descriptor file(sys.openat(dir.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               fileMode));
    if (file.get() < 0) throw lastPosixError(temporaryPath);

    // From here on every way out removes the temporary name; after the rename it is gone.
    struct Cleanup {
        Descriptor& file;
        int dir;
        const std::string& name;
        // Declared after file, so this runs before file's own destructor. The reset here leaves
        // that later one with nothing to close.
        ~Cleanup() {
            file.reset();
            ::unlinkat(dir, name.c_str(), 0);
        }
    } cleanup{file, dir.get(), temporary};

    // Created 0600 already; a restrictive umask could only have removed bits.
    struct stat fileStat;
    if (::fstat(file.get(), &fileStat) != 0) throw lastPosixError(temporaryPath);
    if ((fileStat.st_mode & 07777) != fileMode && ::fchmod(file.get(), fileMode) != 0)
        throw lastPosixError(temporaryPath);

    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t n = sys.write(file.get(), data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw lastPosixError(temporaryPath);
        }
        // A zero-byte write is taken as an I/O error so the loop cannot spin forever.
        if (n == 0) throw posixError(EIO, temporaryPath.string());
        written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename so the target name never points at unflushed contents.
    if (sys.fsync(file.get()) != 0) throw lastPosixError(temporaryPath);
    // Closing before the rename surfaces a late write error while the old target is still intact.
    if (file.reset() != 0) throw lastPosixError(temporaryPath);
    // The rename replaces the target in one step within the same folder.
    if (sys.renameat(dir.get(), temporary.c_str(), dir.get(), name.c_str()) != 0) throw lastPosixError(target);
    // Make the rename itself durable. File systems that cannot sync a folder say EINVAL.
    // The new file is in place already, so a failure here does not undo the write.
    if (sys.fsync(dir.get()) != 0 && errno != EINVAL)
        std::fprintf(stderr, "Quillaven: the folder %s could not be flushed after writing %s: %s\n",
                     folder.c_str(), name.c_str(), std::strerror(errno));
}

namespace testing {

// The real calls, one lambda each, in the order the table holds them.
SysCalls systemCalls() {
    return SysCalls{
        [](int dirfd, const char* name, int flags, mode_t mode) { return ::openat(dirfd, name, flags, mode); },
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](int from, const char* a, int to, const char* b) { return ::renameat(from, a, to, b); },
    };
}

// Saves the table in use and installs the replacement. The destructor puts the saved table back,
// so nested scopes restore in reverse order.
ScopedSysCalls::ScopedSysCalls(SysCalls replacement) : previous_(calls()) { calls() = std::move(replacement); }
ScopedSysCalls::~ScopedSysCalls() { calls() = std::move(previous_); }

}  // namespace testing

}  // namespace qv::PrivateFiles
