#include "QuillavenWidgets/SnapshotCheck.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "WidgetCore/WidgetSnapshot.h"

namespace qv::widgets {
namespace {
constexpr std::size_t readCap = 1 << 20;
}  // namespace

std::filesystem::path identityPath(const std::filesystem::path& snapshotURL) {
    return snapshotURL.parent_path().parent_path() / "Taldorix" / "device-key-v2";
}

bool readable(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    char buffer[4096];
    bool ok = true;
    // A key file is tiny; a device or a link to one that never ends is read no further.
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0 && (total += std::size_t(n)) >= readCap) break;
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        ok = n == 0;
        break;
    }
    ::close(fd);
    return ok;
}

std::string snapshotAccessReport(const std::optional<std::filesystem::path>& snapshotURL) {
    const std::string unreadable = R"({"snapshot_readable":false})";
    if (!snapshotURL) return unreadable;
    WidgetSnapshot snapshot;
    try {
        snapshot = WidgetSnapshot::load(*snapshotURL);
    } catch (...) {
        return unreadable;
    }
    // nlohmann's default object keeps its keys sorted, and dump() writes no white space.
    nlohmann::json report;
    report["private_identity_readable"] = readable(identityPath(*snapshotURL));
    report["rate_count"] = snapshot.rates.size();
    report["snapshot_readable"] = true;
    report["updated_at"] = snapshot.updatedAt.unix();
    return report.dump();
}

}  // namespace qv::widgets
