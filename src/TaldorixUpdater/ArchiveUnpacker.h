#pragma once

// Unpacks a release archive (zip) into an empty staging folder, refusing anything that
// could land outside it or be more than files, folders and links within it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace qv::helper {

// The archive is not one we unpack: a bad entry, a broken archive, or too much in it.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The disk could not take what was unpacked (full, read-only, failing): not the archive's
// fault. `code` is the system's error number.
class DiskError : public std::runtime_error {
public:
    DiskError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
    int code;
};

struct UnpackLimits {
    std::int64_t bytes = std::int64_t(1) << 30;  // all entries together
    int entries = 100000;
};

// Unpacks the zip archive read from `fd` (from its start) into `staging`. Refuses entries
// whose name is empty, absolute or has a ".." part, hard links, anything but files, folders
// and links, and links that lead out of the top folder holding them (`staging/X` for a link
// under X) at any step, once every link on the way is followed, wherever in the archive
// those links come (absolute targets and loops included). Every write is checked: a failed
// or short write of any entry fails the whole unpacking.
// Modes keep only the owner/group/other read and execute bits plus the owner's write bit.
// `unpacked` is called after each entry. Throws ArchiveError, or DiskError when the disk
// fails; on a throw, what was unpacked so far stays for the caller to remove.
void unpack(int fd, const std::filesystem::path& staging, UnpackLimits limits = {},
            const std::function<void()>& unpacked = {});

}  // namespace qv::helper
