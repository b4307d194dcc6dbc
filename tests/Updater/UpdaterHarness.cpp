/*
 * Sets up a throwaway installed bundle, an updater environment pointed at the shared release
 * simulator, and an UpdateManager built from them, so updater tests run against real files and a
 * local service. Tests may change `environment` and call rebuild() to get a manager with the new
 * settings. Each manager's changed signal appends to `percents` and `phases`, skipping repeats.
 * publish() posts a release to the simulator, and helperScript() replaces the helper with a shell
 * script that records its arguments and process id. The destructor ends any helper that is still
 * waiting.
 */
#include "Updater/UpdaterHarness.h"

#include <fstream>
#include <sstream>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "Updater/ReleaseFixtures.h"

namespace qv::test {
namespace fs = std::filesystem;

MarketSim& releaseSim() { return MarketSim::shared(); }

UpdaterHarness::UpdaterHarness() {
    // Clears releases and request counts left by earlier tests on the shared simulator.
    releaseSim().reset();
    fs::create_directories(installLocation() / "Contents" / "MacOS");
    std::ofstream(installLocation() / "Contents" / "MacOS" / "Taldorix") << "installed copy A";
    std::ofstream(installLocation() / "Contents" / "Info.json") << R"({"CFBundleShortVersionString":"1.0.0"})";
    // The default helper marks its second argument's folder as prepared and then sleeps, so it
    // never ends on its own and the destructor has to stop it.
    helperScript("touch \"$2/prepared\"; exec sleep 30");

    environment.host = releaseSim().host();
    environment.caFile = releaseSim().caFile();
    environment.privateFolder = privateFolder();
    environment.installLocation = installLocation();
    // A lambda, so the running bundle is read from installLocation() each time it is asked for.
    environment.runningBundle = [this] { return installLocation(); };
    environment.keyFile = releaseFixture("release-test-public-key.txt");
    environment.runningVersion = running;
    environment.processID = ::getpid();
    // Only raises a flag; runCheck() treats it as an end state, because the handoff to the helper
    // ends with terminate instead of a settled phase.
    environment.terminate = [this] { terminated = true; };
    // Short enough for the stalled answers and the helper that never prepares, long enough
    // for a busy machine to answer at all.
    environment.requestIdle = std::chrono::milliseconds(4000);
    environment.requestTotal = std::chrono::milliseconds(10000);
    environment.downloadIdle = std::chrono::milliseconds(10000);
    environment.downloadTotal = std::chrono::milliseconds(20000);
    environment.helperWait = std::chrono::milliseconds(5000);
    environment.helperPoll = std::chrono::milliseconds(50);
    environment.installingPause = std::chrono::milliseconds(100);
    rebuild();
}

UpdaterHarness::~UpdaterHarness() {
    // The manager is destroyed before any helper is signalled.
    manager_.reset();
    // A helper script still waiting is ours to end (it wrote its process id).
    std::ifstream pidFile(home() / "helper-pid");
    long pid = 0;
    // A pid of 0 (nothing read) or 1 is never signalled; kill with 0 would reach the whole process
    // group.
    if (pidFile >> pid && pid > 1) ::kill(static_cast<pid_t>(pid), SIGTERM);
}

void UpdaterHarness::rebuild() {
    // Replacing the manager destroys the old one, and its connection with it; `percents` and
    // `phases` are kept.
    manager_ = std::make_unique<UpdateManager>(clock_, environment);
    QObject::connect(manager_.get(), &UpdateManager::changed, [this] {
        // For example, changes at 10, 10 and 20 percent record {10, 20}.
        if (percents.empty() || percents.back() != manager_->percent()) percents.push_back(manager_->percent());
        if (phases.empty() || phases.back() != phaseName(manager_->phase())) phases.push_back(phaseName(manager_->phase()));
    });
}

void UpdaterHarness::destroyManager() { manager_.reset(); }

json::Json UpdaterHarness::publish(const std::string& version, const std::string& fault, std::int64_t bytes,
                                   json::Json extra) {
    json::Json body = std::move(extra);
    body["host"] = releaseSim().host();
    body["version"] = version;
    // When an archive file is named, the simulator serves that file, so no byte count is sent.
    if (!body.contains("archive_file")) body["archive_bytes"] = bytes;
    body["fault"] = fault;
    return releaseSim().admin("/_sim/release", body);
}

void UpdaterHarness::helperScript(const std::string& body) {
    const fs::path helper = installLocation() / "Contents" / "MacOS" / "TaldorixUpdater";
    // The script sets PRIV, writes its arguments to helper-ran and its pid to helper-pid, then
    // runs `body`.
    std::ofstream(helper) << "#!/bin/sh\nPRIV='" << privateFolder().string() << "'\necho \"$@\" > '"
                          << (home() / "helper-ran").string() << "'\necho $$ > '" << (home() / "helper-pid").string()
                          << "'\n" << body << "\n";
    ::chmod(helper.c_str(), 0755);
}

void UpdaterHarness::runCheck(bool manual) {
    manager_->check(manual);
    // Waits up to 60000 ms for a phase that is not busy, or for terminate to be called.
    spinUntil([this] { return !UpdateManager::busy(manager_->phase()) || terminated; }, 60000);
}

std::vector<fs::path> UpdaterHarness::updateFolders() const {
    std::vector<fs::path> folders;
    std::error_code ec;
    // The error_code turns a missing Updates folder into an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(privateFolder() / "Updates", ec)) folders.push_back(entry.path());
    return folders;
}

std::string UpdaterHarness::bundleSnapshot() const {
    std::ostringstream out;
    // The standard leaves the iteration order unspecified.
    for (const auto& entry : fs::recursive_directory_iterator(installLocation())) {
        out << entry.path().string() << "\n";
        if (entry.is_regular_file()) out << std::ifstream(entry.path()).rdbuf() << "\n";
    }
    return out.str();
}

bool UpdaterHarness::helperRan() const { return fs::exists(home() / "helper-ran"); }

int UpdaterHarness::requests(const std::string& what) {
    const auto stats = releaseSim().admin("/_sim/release-stats");
    // A counter the simulator does not report counts as 0.
    return stats.contains(what) ? stats[what].get<int>() : 0;
}

}  // namespace qv::test
