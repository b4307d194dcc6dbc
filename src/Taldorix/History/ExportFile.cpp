/*
 * Replaces a chosen file in one step by writing a hidden temporary file beside it and renaming it
 * over the target. Every step (stat, create, rename, unlink) goes through one descriptor of the
 * parent folder, so all of them act on the same folder. Descriptor closes whatever it still holds
 * when it leaves scope. Each failure is raised as std::system_error carrying the errno value, and
 * the temporary is unlinked first once it exists.
 */
#include "Taldorix/History/ExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <system_error>

namespace qv {
namespace {

// Wraps an errno value in std::generic_category, so callers can compare the result against
// std::errc values.
[[noreturn]] void fail(int code) { throw std::system_error(code, std::generic_category()); }

// Owns one descriptor; release() hands it over and leaves -1, so the destructor does not close it
// a second time.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Builds "." + target + "." + 10 random characters from 36. The target is cut to 100 bytes, so the
// name is at most 112 bytes long.
std::string temporaryName(const std::string& target) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = "." + target.substr(0, 100) + ".";
    for (int i = 0; i < 10; ++i) name += letters[random() % (sizeof letters - 1)];
    return name;
}

}  // namespace

void writeExportFile(const std::filesystem::path& path, std::string_view data) {
    const std::string name = path.filename().string();
    // A path that ends in a separator has an empty filename.
    if (name.empty() || name == "." || name == "..") fail(EISDIR);
    const std::filesystem::path folderPath = path.has_parent_path() ? path.parent_path() : ".";
    // O_DIRECTORY makes the open fail when the parent is not a folder.
    Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) fail(errno);

    // A replaced file keeps its mode; a folder or anything else in the way is refused.
    std::optional<mode_t> keptMode;
    struct stat existing {};
    // Without following links, a symlink at the target is seen as the link itself: it is not
    // regular, so no mode is kept, and the rename replaces the link rather than its target.
    if (::fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode)) fail(EISDIR);
        if (S_ISREG(existing.st_mode)) keptMode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        fail(errno);
    }

    std::string temporary;
    int fd = -1;
    // Only a name collision (EEXIST) tries another name, up to 8 times; any other error stops at
    // once.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = temporaryName(name);
        fd = ::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) fail(errno);
    }
    if (fd < 0) fail(EEXIST);
    Descriptor file(fd);
    // Called on a failure after the temporary exists: closes it, removes it, then throws.
    auto discard = [&](int code) {
        ::close(file.release());
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        fail(code);
    };
    for (std::size_t written = 0; written < data.size();) {
        const ssize_t n = ::write(file.get(), data.data() + written, data.size() - written);
        if (n < 0) {
            // A write interrupted by a signal is retried from the same offset.
            if (errno == EINTR) continue;
            discard(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (keptMode && ::fchmod(file.get(), *keptMode) != 0) discard(errno);
    if (::fsync(file.get()) != 0) discard(errno);
    // close can report a deferred write error. The descriptor is released before the call, so the
    // destructor cannot close it again.
    if (::close(file.release()) != 0) {
        const int code = errno;
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        fail(code);
    }
    // Both names are in the same folder, so the rename replaces the target in one step.
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        const int code = errno;
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        fail(code);
    }
    // The rename has taken effect; a failed flush of the folder cannot undo it.
    ::fsync(folder.get());
}

}  // namespace qv
