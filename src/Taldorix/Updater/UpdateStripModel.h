#pragma once

// What the update strip shows for the update manager's published values: the mark, the
// label, the version, the progress bar with its byte counts, the detail, and whether a tap
// retries. Pure, so the strip's looks are tested as tables.

#include <cstdint>
#include <string>

#include "Taldorix/Updater/UpdatePhase.h"

namespace qv {

class UpdateManager;

struct UpdateStripModel {
    enum class Mark { spinner, retry, check };

    Mark mark = Mark::check;
    std::string label;
    int labelLines = 3;
    std::string version;  // empty: none on the right
    bool progress = false;
    int percent = 0;
    std::string bytes;   // "received / total"; empty: not shown
    std::string detail;  // empty: not shown; selectable plain text
    bool tapRetries = false;
    bool rightToLeft = false;

    // The manager's values as the strip needs them.
    struct Input {
        UpdatePhase phase = UpdatePhase::idle;
        std::string label;  // the manager's label in the strip's language
        int percent = 0;
        std::int64_t received = 0;
        std::int64_t total = 0;
        std::string nextVersion;
        std::string detail;
    };

    static UpdateStripModel make(const Input& input, bool persian, bool compact);
    static UpdateStripModel make(const UpdateManager& manager, bool persian, bool compact);

    // A byte count the way file sizes are written on the desktop: decimal units ("bytes",
    // "KB", "MB", "GB"), "Zero KB" for nothing, in the system's number format.
    static std::string byteCount(std::int64_t bytes);
};

}  // namespace qv
