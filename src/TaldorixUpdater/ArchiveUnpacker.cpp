#include "TaldorixUpdater/ArchiveUnpacker.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include <archive.h>
#include <archive_entry.h>

namespace qv::helper {
namespace fs = std::filesystem;
namespace {

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;

// A relative name without "." or ".." parts and without empty parts in the middle.
bool safeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t at = 0;
    while (at <= name.size()) {
        const std::size_t end = std::min(name.find('/', at), name.size());
        const std::string_view part = name.substr(at, end - at);
        if (part == ".." || part == ".") return false;
        if (part.empty() && end != name.size()) return false;
        at = end + 1;
    }
    return true;
}

// A link at `name` pointing to `target` stays inside the root (judged on the names alone;
// the writer below also refuses to write through any link).
bool linkStaysInside(std::string_view name, std::string_view target) {
    if (target.empty() || target.front() == '/') return false;
    const fs::path root("/root");
    const fs::path resolved = (root / fs::path(std::string(name)).parent_path() / std::string(target)).lexically_normal();
    const auto ends = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return ends.first == root.end() && resolved != root;
}

void check(int status, archive* a, const char* what) {
    if (status < ARCHIVE_WARN) {
        const char* reason = archive_error_string(a);
        throw ArchiveError(std::string(what) + ": " + (reason ? reason : "failed"));
    }
}

}  // namespace

void unpack(int fd, const fs::path& staging, UnpackLimits limits) {
    if (::lseek(fd, 0, SEEK_SET) < 0) throw ArchiveError("archive: cannot seek");
    Reader in(archive_read_new(), &archive_read_free);
    archive_read_support_format_zip(in.get());
    check(archive_read_open_fd(in.get(), fd, 1 << 16), in.get(), "archive");

    Writer out(archive_write_disk_new(), &archive_write_free);
    // The names are checked above and then placed under the staging folder (so they are
    // absolute by then); the writer still refuses ".." and writing through any link.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                  ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);

    std::int64_t total = 0;
    int count = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(in.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        check(status, in.get(), "archive");
        if (++count > limits.entries) throw ArchiveError("archive: too many entries");

        const std::string name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
        if (!safeName(name)) throw ArchiveError("archive: entry outside the bundle: " + name);
        if (archive_entry_hardlink(entry)) throw ArchiveError("archive: hard link: " + name);
        const auto type = archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (!target || !linkStaysInside(name, target)) throw ArchiveError("archive: link out of the bundle: " + name);
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            throw ArchiveError("archive: not a file, folder or link: " + name);
        }
        const mode_t mode = archive_entry_perm(entry);
        archive_entry_set_perm(entry, (mode & 0555) | 0200 | (type == AE_IFDIR ? 0700 : 0));
        archive_entry_set_pathname(entry, (staging / name).c_str());

        check(archive_write_header(out.get(), entry), out.get(), "unpack");
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int read = archive_read_data_block(in.get(), &block, &size, &offset);
            if (read == ARCHIVE_EOF) break;
            check(read, in.get(), "archive");
            total += static_cast<std::int64_t>(size);
            if (total > limits.bytes) throw ArchiveError("archive: too large when unpacked");
            const la_ssize_t written = archive_write_data_block(out.get(), block, size, offset);
            if (written < 0) check(static_cast<int>(written), out.get(), "unpack");
        }
        check(archive_write_finish_entry(out.get()), out.get(), "unpack");
    }
    check(archive_write_close(out.get()), out.get(), "unpack");
}

}  // namespace qv::helper
