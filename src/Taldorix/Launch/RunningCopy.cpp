/*
 * Chooses at launch between carrying on, handing over to the copy running from the install
 * location, or replacing it, comparing resolved bundle paths first and versions last. The static
 * helpers read a process's program and state from /proc and a bundle's version, and waitForQuit
 * waits for the old copy to exit while Qt events still run.
 */
#include "Taldorix/Launch/RunningCopy.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

#include <QEventLoop>
#include <QTimer>

#include "WidgetCore/BundleInfo.h"
#include "WidgetCore/Version.h"

namespace qv {

namespace {

// Falls back to the path as given when resolving fails, so the comparisons in decide still have a
// path to compare.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : canonical;
}

}  // namespace

RunningCopy::Decision RunningCopy::decide() const {
    if (!runningBundle) return Decision::carryOn;
    const auto install = resolved(installLocation);
    if (resolved(*runningBundle) != install) return Decision::carryOn;
    // Both copies run from the install location, so there is nothing to replace.
    if (ownBundle && resolved(*ownBundle) == install) return Decision::handOver;
    return Version::newer(ownVersion, installedVersion) ? Decision::replace : Decision::handOver;
}

std::optional<std::filesystem::path> RunningCopy::bundleOfProcess(long long pid) {
    if (pid <= 0) return std::nullopt;
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec) return std::nullopt;
    return BundleInfo::containing(program);
}

std::string RunningCopy::installedVersionAt(const std::filesystem::path& bundle) {
    const auto info = BundleInfo::read(bundle);
    return info && info->shortVersion ? *info->shortVersion : std::string("0.0.0");
}

bool RunningCopy::running(long long pid) {
    if (pid <= 0) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto close = line.rfind(')');
    // The state letter follows the last ')' and a space, as in "42 (app) Z ...", where 'Z' marks a
    // zombie; a line with no ')' counts as running.
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

bool RunningCopy::waitForQuit(const std::function<bool()>& quit, std::chrono::milliseconds limit,
                              std::chrono::milliseconds poll) {
    // On a timer, so the event loop draws and answers meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (quit()) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(poll);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (quit() || std::chrono::steady_clock::now() >= deadline) loop.quit();
    });
    timer.start();
    loop.exec();
    return quit();
}

}  // namespace qv
