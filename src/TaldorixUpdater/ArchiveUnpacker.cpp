#include "TaldorixUpdater/ArchiveUnpacker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <archive.h>
#include <archive_entry.h>

namespace qv::helper {
namespace fs = std::filesystem;
namespace {

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;
// Every link unpacked so far: its name (parts joined by "/") and its target text.
using Links = std::map<std::string, std::string>;

// The kernel follows at most this many links in one path.
constexpr int linkHops = 40;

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

// The parts of a path, without empty and "." parts.
std::vector<std::string> parts(std::string_view path) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != ".") out.emplace_back(part);
        at = end + 1;
    }
    return out;
}

std::string joined(const std::vector<std::string>& path) {
    std::string text;
    for (const auto& part : path) text += (text.empty() ? "" : "/") + part;
    return text;
}

// Follows the link `name` as the kernel would, through every link of `links` on the way:
// true when no step leaves the top folder that holds the link. A link at the top itself,
// an absolute target anywhere on the way and a loop are refused.
bool linkStaysInside(const Links& links, const std::string& name) {
    const std::vector<std::string> own = parts(name);
    if (own.size() < 2) return false;
    const auto target = links.find(joined(own));
    if (target == links.end()) return false;
    std::vector<std::string> at(own.begin(), own.end() - 1);
    std::deque<std::string> pending;
    std::string text = target->second;
    int hops = 0;
    for (;;) {
        if (text.empty() || text.front() == '/' || ++hops > linkHops) return false;
        const std::vector<std::string> more = parts(text);
        pending.insert(pending.begin(), more.begin(), more.end());
        text.clear();
        while (!pending.empty() && text.empty()) {
            std::string part = std::move(pending.front());
            pending.pop_front();
            if (part == "..") {
                at.pop_back();
                if (at.empty()) return false;  // out of the top folder
                continue;
            }
            at.push_back(std::move(part));
            const auto link = links.find(joined(at));
            if (link == links.end()) continue;
            at.pop_back();  // a link's target is relative to the folder holding it
            text = link->second;
        }
        if (text.empty()) return at.front() == own.front();
    }
}

void check(int status, archive* a, const char* what) {
    if (status < ARCHIVE_WARN) {
        const char* reason = archive_error_string(a);
        throw ArchiveError(std::string(what) + ": " + (reason ? reason : "failed"));
    }
}

// Failures of the disk, as opposed to refusals of what the archive asks for.
bool diskFault(int code) {
    switch (code) {
    case ENOSPC: case EDQUOT: case EIO: case EROFS: case EFBIG: case EACCES: case EPERM:
    case EMFILE: case ENFILE: case ENOMEM: return true;
    default: return false;
    }
}

// The writer's data and the end of each entry: anything short of a full success fails (the
// writer reports a failed write as a mere warning and then pads the file to its length).
[[noreturn]] void writeFailed(archive* out) {
    const int code = archive_errno(out);
    const char* reason = archive_error_string(out);
    if (diskFault(code)) throw DiskError(code, std::strerror(code));
    throw ArchiveError(std::string("unpack: ") + (reason ? reason : "write failed"));
}

}  // namespace

void unpack(int fd, const fs::path& staging, UnpackLimits limits, const std::function<void()>& unpacked) {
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
    Links links;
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
            links[joined(parts(name))] = target ? target : "";
            // Against the links so far; the ones still to come are checked at the end.
            if (!linkStaysInside(links, name)) throw ArchiveError("archive: link out of the bundle: " + name);
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            throw ArchiveError("archive: not a file, folder or link: " + name);
        }
        const mode_t mode = archive_entry_perm(entry);
        archive_entry_set_perm(entry, (mode & 0555) | 0200 | (type == AE_IFDIR ? 0700 : 0));
        archive_entry_set_pathname(entry, (staging / name).c_str());

        if (const int header = archive_write_header(out.get(), entry); header < ARCHIVE_WARN) {
            if (diskFault(archive_errno(out.get()))) writeFailed(out.get());
            check(header, out.get(), "unpack");
        }
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int read = archive_read_data_block(in.get(), &block, &size, &offset);
            if (read == ARCHIVE_EOF) break;
            check(read, in.get(), "archive");
            total += static_cast<std::int64_t>(size);
            if (total > limits.bytes) throw ArchiveError("archive: too large when unpacked");
            // ARCHIVE_OK (libarchive 3) or the bytes written (later versions); a short write
            // comes as a warning.
            const la_ssize_t written = archive_write_data_block(out.get(), block, size, offset);
            if (written < ARCHIVE_OK || (written > 0 && static_cast<size_t>(written) != size)) writeFailed(out.get());
        }
        if (archive_write_finish_entry(out.get()) < ARCHIVE_OK) writeFailed(out.get());
        if (unpacked) unpacked();
    }
    if (archive_write_close(out.get()) < ARCHIVE_OK) writeFailed(out.get());
    // A link may lead through links that came after it in the archive.
    for (const auto& [name, target] : links)
        if (!linkStaysInside(links, name)) throw ArchiveError("archive: link out of the bundle: " + name);
}

}  // namespace qv::helper
