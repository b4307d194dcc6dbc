#pragma once

// The file operations of an installation, one call per step, so tests can make any step
// fail (a full disk, a refused rename) and check what is left on disk.

#include <filesystem>

namespace qv {

class BundleFiles {
public:
    virtual ~BundleFiles() = default;
    // Each throws qv::Error (POSIX domain) on failure.
    virtual void createFolders(const std::filesystem::path& folder);
    // Copies a whole bundle to `to`, which must not exist; links are copied as links.
    virtual void copy(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // Removes a file, link or whole folder; nothing there is no failure.
    virtual void remove(const std::filesystem::path& path);
};

}  // namespace qv
