/*
 * Brings up a private X desktop for tests: Xvfb first, then openbox, a session bus, dunst, trayer
 * and the accessibility launcher as the options ask, each spawned with one shared environment and
 * waited on until it shows it is ready. The constructor runs these steps in order and stops at the
 * first failure, leaving the reason in error_. Every started process is recorded in children_, and
 * stopAll stops them newest first and removes the temporary folder that holds their configuration,
 * runtime directory and logs. environment() is the one source of the variables the children see,
 * and exportEnvironment puts the same values into this process.
 */
#include "Desktop/Desktop.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "Desktop/DesktopProcess.h"
#include "Support/SessionBusConfig.h"

extern char** environ;

namespace qv::test {

namespace {

// Set by the first constructor that brings everything up, and cleared by that object's destructor;
// current() returns it.
Desktop* currentDesktop = nullptr;

// Both ends are opened with O_CLOEXEC so they do not stay open in other programs this process
// starts; both stay -1 when pipe2 fails.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        if (read >= 0) close(read);
        closeWrite();
    }
    // The parent closes its copy of the write end after the spawn so that the child holds the only
    // one; once the child exits, a read sees end of file.
    void closeWrite() {
        if (write >= 0) close(write);
        write = -1;
    }
};

}  // namespace

Desktop::Desktop(DesktopOptions options) : options_(options) {
    // Notifications and accessibility both wait for names on the session bus, so either one turns
    // the bus on.
    if (options_.notifications || options_.accessibility) options_.sessionBus = true;
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-desktop-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the buffer in place, which is why the string's own
    // data is passed.
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder";
        return;
    }
    folder_ = pattern;
    std::filesystem::create_directories(folder_ + "/config");
    std::filesystem::create_directories(folder_ + "/runtime");
    // The runtime folder is readable only by its owner, as XDG_RUNTIME_DIR requires.
    std::filesystem::permissions(folder_ + "/runtime", std::filesystem::perms::owner_all);
    // The steps short-circuit in this order: the server comes first because the others need its
    // display, and the bus comes before dunst and the launcher, which check names on it. The first
    // failing step sets error_ and the rest are skipped.
    const bool started = startServer() && (!options_.windowManager || startWindowManager()) &&
                         (!options_.sessionBus || startBus()) &&
                         (!options_.notifications || startNotifications()) && (!options_.tray || startTray()) &&
                         (!options_.accessibility || startAccessibility());
    if (!started) {
        // Stops what did start and removes the folder; error_ stays set, so ready() reports false.
        stopAll();
        return;
    }
    if (!currentDesktop) currentDesktop = this;
}

Desktop::~Desktop() {
    if (currentDesktop == this) currentDesktop = nullptr;
    stopAll();
}

Desktop* Desktop::current() { return currentDesktop; }

// Stops children newest first, the reverse of start order; remove_all takes an error code so a
// failed removal is ignored instead of throwing, also when called from the destructor.
void Desktop::stopAll() {
    while (!children_.empty()) {
        detail::stopProcess(children_.back().pid);
        children_.pop_back();
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

pid_t Desktop::spawn(const std::string& name, const std::vector<std::string>& argv, int keepFd,
                     const std::string& log) {
    // The desktop's own programs read no configuration of the user's.
    auto env = environment();
    // rfind at position 0 tests for a prefix, dropping any inherited XDG_CONFIG_HOME before the
    // private one is added.
    std::erase_if(env, [](const std::string& entry) { return entry.rfind("XDG_CONFIG_HOME=", 0) == 0; });
    env.push_back("XDG_CONFIG_HOME=" + folder_ + "/config");
    const pid_t pid = detail::startProcess(argv, env, keepFd, log);
    if (pid <= 0) {
        error_ = name + ": cannot start " + argv.at(0);
        return -1;
    }
    children_.push_back({name, pid});
    return pid;
}

bool Desktop::startServer() {
    Pipe displayPipe;
    const std::string screen = std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    // -displayfd makes Xvfb choose a free display and write its number to that descriptor;
    // -noreset keeps the server from resetting when its last client leaves.
    if (spawn("Xvfb",
              {"Xvfb", "-displayfd", std::to_string(displayPipe.write), "-screen", "0", screen, "-nolisten",
               "tcp", "-noreset"},
              displayPipe.write, folder_ + "/Xvfb.log") < 0)
        return false;
    displayPipe.closeWrite();
    // Waits up to 15000 ms for the line; an empty answer means no display was reported, and a
    // number N becomes ":N".
    const std::string number = detail::readLine(displayPipe.read, 15000);
    if (number.empty()) {
        error_ = "Xvfb did not report a display (see its log)";
        return false;
    }
    display_ = ":" + number;
    return true;
}

bool Desktop::startWindowManager() {
    // The system's configuration (its mouse bindings give focus on click) without the popup
    // that names the desktop after a switch, which would show in screenshots.
    std::ifstream system("/etc/xdg/openbox/rc.xml");
    if (system) {
        std::string rc((std::istreambuf_iterator<char>(system)), std::istreambuf_iterator<char>());
        const auto at = rc.find("<popupTime>");
        const auto end = rc.find("</popupTime>");
        if (at != std::string::npos && end != std::string::npos && end > at)
            rc.replace(at, end - at, "<popupTime>0");
        std::filesystem::create_directories(folder_ + "/config/openbox");
        std::ofstream(folder_ + "/config/openbox/rc.xml") << rc;
    }
    if (spawn("openbox", {"openbox", "--sm-disable"}, -1, folder_ + "/openbox.log") < 0) return false;
    // openbox sets _NET_SUPPORTING_WM_CHECK on the root window as its EWMH announcement.
    if (!waitUntil([this] { return rootProperty("_NET_SUPPORTING_WM_CHECK").has_value(); }, 20000)) {
        error_ = "openbox did not announce itself";
        return false;
    }
    // It announces itself before it has finished starting: wait until it manages a window.
    if (!probeWindowIsManaged()) {
        error_ = "openbox did not manage a window";
        return false;
    }
    return true;
}

bool Desktop::startBus() {
    const std::string config = testsupport::sessionBusConfig(folder_ + "/runtime");
    const std::string configPath = folder_ + "/bus.conf";
    std::ofstream(configPath) << config;
    Pipe addressPipe;
    // --nofork keeps dbus-daemon as the spawned process itself, so stopping that pid stops the
    // bus; --print-address writes its address as a line to the pipe.
    if (spawn("dbus-daemon",
              {"dbus-daemon", "--config-file=" + configPath, "--nofork",
               "--print-address=" + std::to_string(addressPipe.write)},
              addressPipe.write, folder_ + "/dbus.log") < 0)
        return false;
    addressPipe.closeWrite();
    busAddress_ = detail::readLine(addressPipe.read, 15000);
    if (busAddress_.empty()) {
        error_ = "dbus-daemon did not report an address";
        return false;
    }
    return true;
}

bool Desktop::startNotifications() {
    if (spawn("dunst", {"dunst"}, -1, folder_ + "/dunst.log") < 0) return false;
    const bool owned = waitUntil([this] { return hasBusName("org.freedesktop.Notifications"); }, 15000);
    if (!owned) error_ = "dunst did not take org.freedesktop.Notifications";
    return owned;
}

bool Desktop::hasBusName(const std::string& name) const {
    // Runs dbus-send on each poll and looks for "boolean true" in the printed reply of
    // NameHasOwner.
    const auto answer = run({"dbus-send", "--bus=" + busAddress_, "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name});
    return answer.out.find("boolean true") != std::string::npos;
}

// The launcher owns org.a11y.Bus and starts the accessibility bus, whose registry daemon it
// activates; all of them stay in the launcher's process group and stop with it.
bool Desktop::startAccessibility() {
    if (spawn("at-spi-bus-launcher", {"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, -1,
              folder_ + "/at-spi.log") < 0)
        return false;
    if (!waitUntil([this] { return hasBusName("org.a11y.Bus"); }, 15000)) {
        error_ = "at-spi-bus-launcher did not take org.a11y.Bus";
        return false;
    }
    return true;
}

bool Desktop::startTray() {
    if (spawn("trayer",
              {"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
               "--transparent", "false"},
              -1, folder_ + "/trayer.log") < 0)
        return false;
    // trayer is ready once some window owns the system tray selection of screen 0.
    if (!waitUntil([this] { return selectionOwner("_NET_SYSTEM_TRAY_S0") != 0; }, 15000)) {
        error_ = "trayer did not take the tray selection";
        return false;
    }
    return true;
}

std::vector<std::string> Desktop::environment() const {
    std::vector<std::string> env;
    // These five inherited variables are dropped; all but WAYLAND_DISPLAY are set again below, and
    // the bus address only when a bus runs.
    const auto overridden = [](const std::string& entry) {
        for (const char* name : {"DISPLAY=", "QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR=", "DBUS_SESSION_BUS_ADDRESS=",
                                 "WAYLAND_DISPLAY="})
            if (entry.rfind(name, 0) == 0) return true;
        return false;
    };
    for (char** entry = environ; *entry; ++entry)
        if (!overridden(*entry)) env.emplace_back(*entry);
    env.push_back("DISPLAY=" + display_);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("XDG_RUNTIME_DIR=" + folder_ + "/runtime");
    if (!busAddress_.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    return env;
}

void Desktop::exportEnvironment() const {
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_RUNTIME_DIR", (folder_ + "/runtime").c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    if (busAddress_.empty())
        unsetenv("DBUS_SESSION_BUS_ADDRESS");  // never the machine's own bus
    else
        setenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str(), 1);
}

ToolOutput Desktop::run(const std::vector<std::string>& argv, int timeoutMs) const {
    return detail::runProcess(argv, environment(), timeoutMs);
}

// A last check after the deadline lets a condition met at the final moment count. With an
// application object the event loop runs for up to 20 ms between checks, followed by a 5 ms sleep;
// without one the loop only sleeps 20 ms.
bool Desktop::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return true;
}

std::string twoScreenOffscreenPlatform(const std::string& folder) {
    const std::string path = folder + "/two-screens.json";
    // The right screen starts at x = 1280, where the 1280-wide left screen ends, so the two sit
    // side by side.
    std::ofstream(path) << R"({"screens": [)"
                           R"({"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBpp": 32, "dpr": 1},)"
                           R"({"name": "right", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBpp": 32, "dpr": 1}]})";
    return "offscreen:configfile=" + path;
}

}  // namespace qv::test
