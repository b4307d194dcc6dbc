#pragma once

// The single-instance lock: "instance.lock" in the private folder, opened without following
// links and closed across exec (child processes must not inherit it), mode 0600, with an
// exclusive, non-blocking whole-file lock. The holder is the running copy.

#include <filesystem>
#include <string>

namespace qv {

class InstanceLock {
public:
    enum class Result { held, busy, failed };

    static constexpr const char* fileName = "instance.lock";

    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // `busy`: another process holds it; `failed`: the file cannot be opened (see error()).
    Result acquire(const std::filesystem::path& folder);
    // Closes the descriptor, which releases the lock; nothing when none is open.
    void release();

    int descriptor() const { return fd_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

// Creates the private folder with mode 0700 (an existing one keeps its mode); false when it
// is not a folder afterwards.
bool makePrivateFolder(const std::filesystem::path& folder);

// Whether a file can be made in `folder` (tried with a file that is removed at once); false
// for a read-only or missing folder.
bool folderWritable(const std::filesystem::path& folder);

}  // namespace qv
