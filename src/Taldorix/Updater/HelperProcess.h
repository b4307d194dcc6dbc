#pragma once

// The updater helper program, started on its own so it outlives the application (which
// quits to let it swap the bundle), and followed through a process descriptor so that its
// end is seen reliably and a signal never reaches a reused process id.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

class HelperProcess {
public:
    HelperProcess() = default;
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    ~HelperProcess();

    // Starts `program` with `arguments` (no shell), inheriting environment, folder and
    // streams. Throws a POSIX error with the system's description when it cannot start.
    void start(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    bool running() const;
    // Asks it to end; a no-op once it has.
    void terminate();

private:
    std::int64_t pid_ = 0;
    int pidfd_ = -1;
};

}  // namespace qv
