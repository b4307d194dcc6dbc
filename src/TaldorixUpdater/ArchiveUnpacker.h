#pragma once

// Unpacks a release archive (zip) into an empty staging folder, refusing anything that
// could land outside it or be more than files, folders and links within it.

#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace qv::helper {

// The archive is not one we unpack: a bad entry, a broken archive, or too much in it.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UnpackLimits {
    std::int64_t bytes = std::int64_t(1) << 30;  // all entries together
    int entries = 100000;
};

// Unpacks the zip archive read from `fd` (from its start) into `staging`. Refuses entries
// whose name is empty, absolute or has a ".." part, hard links, links that point outside
// `staging` (absolute targets included), and anything but files, folders and links.
// Modes keep only the owner/group/other read and execute bits plus the owner's write bit.
// Throws ArchiveError; on a throw, what was unpacked so far stays for the caller to remove.
void unpack(int fd, const std::filesystem::path& staging, UnpackLimits limits = {});

}  // namespace qv::helper
