#pragma once

// What the widget's footer reads of the update manager: its published phase and progress.

#include <string>
#include <string_view>

namespace qv {

class UpdateManager;

struct UpdateStatus {
    std::string phase = "idle";
    int percent = 0;

    // "checking", "downloading", "verifying" and "installing", compared exactly.
    bool busy() const;
    static UpdateStatus of(const UpdateManager& updater);

    bool operator==(const UpdateStatus&) const = default;
};

}  // namespace qv
