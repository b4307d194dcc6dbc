#pragma once

// Whether this copy starts, hands over to the running copy, or replaces it: only a running
// copy at the install location counts; this copy replaces it only when started from elsewhere
// with a strictly newer version, and hands over otherwise.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qv {

struct RunningCopy {
    enum class Decision { carryOn, handOver, replace };

    std::optional<std::filesystem::path> runningBundle;  // the bundle the running copy runs from
    std::filesystem::path installLocation;
    std::optional<std::filesystem::path> ownBundle;
    std::string ownVersion;
    std::string installedVersion;  // "0.0.0" when it cannot be read

    Decision decide() const;

    // The bundle of a process's program ("<bundle>/Contents/MacOS/<program>"); absent when the
    // process has gone or runs from no bundle.
    static std::optional<std::filesystem::path> bundleOfProcess(long long pid);
    // The installed copy's version from its information file; "0.0.0" when unreadable.
    static std::string installedVersionAt(const std::filesystem::path& bundle);
    // Whether a process still runs (a zombie counts as gone).
    static bool running(long long pid);
    // Waits until `quit` answers true or `limit` has passed, asking every `poll`: whether the
    // copy had quit by the last check (made at or after the deadline).
    static bool waitForQuit(const std::function<bool()>& quit, std::chrono::milliseconds limit,
                            std::chrono::milliseconds poll);
};

}  // namespace qv
