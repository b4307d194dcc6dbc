#pragma once

// A real X11 desktop for tests: Xvfb on a free display (found with -displayfd) with the openbox
// window manager and, on request, a private session bus (dbus-daemon), a notification server
// (dunst), a tray host (trayer) and the accessibility bus (at-spi-bus-launcher). Every process it starts runs in its own process group,
// dies with the test process (PR_SET_PDEATHSIG) and is stopped by the destructor, so nothing
// is left running even when a test fails or crashes.
//
// Qt reads DISPLAY when the application object is made, so the desktop must start first. The
// usual shape is a test area with its own main:
//
//     int main(int argc, char** argv) {
//         return qv::test::runDesktopTests(argc, argv, {.sessionBus = true});
//     }
//
// and tests reach the running desktop with `qv::test::Desktop::current()`. A test may instead
// make a Desktop of its own and run the program under test as a subprocess with
// `environment()` (or `run()` for short tools).
//
// Window ids are X11 ids (QWidget::winId() of a shown top-level window). Reading helpers run
// the real X tools (xprop, xwininfo, xdotool), so tests see what the window manager sees.
//
// Two screens: Xvfb places Xinerama heads on top of each other and Qt 6.4 reads screens from
// RandR only, so a real two-screen X desktop cannot be had here; `twoScreenOffscreenPlatform`
// gives Qt's offscreen platform with two side-by-side screens for rules that need them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qv::test {

using WindowId = unsigned long;

struct DesktopOptions {
    int width = 1280;
    int height = 800;
    bool windowManager = true;   // openbox (EWMH)
    bool sessionBus = false;     // a private dbus-daemon; DBUS_SESSION_BUS_ADDRESS points at it
    bool notifications = false;  // dunst on that bus (implies sessionBus)
    bool tray = false;           // trayer, an XEmbed tray host
    bool accessibility = false;  // at-spi-bus-launcher on that bus (implies sessionBus)
};

struct Geometry {
    int x = 0;  // absolute, root coordinates
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ToolOutput {
    int exitCode = -1;  // -1: did not start or was killed at its time-out
    std::string out;
    std::string err;
};

class Desktop {
public:
    explicit Desktop(DesktopOptions options = {});
    ~Desktop();  // stops everything it started, newest first
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The desktop made by runDesktopTests (the first one made that still runs); null if none.
    static Desktop* current();

    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }  // why it did not start
    const std::string& display() const { return display_; }  // ":N"
    const std::string& busAddress() const { return busAddress_; }  // empty without a bus
    const std::string& folder() const { return folder_; }  // private temporary folder, removed at the end

    // Puts DISPLAY, QT_QPA_PLATFORM=xcb, XDG_RUNTIME_DIR and (with a bus)
    // DBUS_SESSION_BUS_ADDRESS into this process's environment: call before QApplication.
    void exportEnvironment() const;
    // The same variables as "NAME=value" entries added to this process's environment, for a
    // subprocess (QProcessEnvironment or execve).
    std::vector<std::string> environment() const;

    // Runs a program on this desktop (argument list, no shell); waits at most `timeoutMs`.
    ToolOutput run(const std::vector<std::string>& argv, int timeoutMs = 10000) const;

    // Window properties as xprop prints them (the text after "=" or ":"); nullopt when unset.
    std::optional<std::string> property(WindowId window, const std::string& atom) const;
    std::optional<std::string> rootProperty(const std::string& atom) const;
    // The atoms of _NET_WM_STATE, e.g. "_NET_WM_STATE_ABOVE".
    std::vector<std::string> netWmState(WindowId window) const;
    bool hasState(WindowId window, const std::string& state) const;
    // _NET_WM_DESKTOP (0xFFFFFFFF: on all desktops); nullopt when unset.
    std::optional<unsigned long> windowDesktop(WindowId window) const;
    // _NET_ACTIVE_WINDOW of the root window; 0 when none.
    WindowId activeWindow() const;
    // _NET_CLIENT_LIST: the windows the window manager manages.
    std::vector<WindowId> managedWindows() const;
    // Windows whose title matches the regular expression (xdotool search --name).
    std::vector<WindowId> findWindows(const std::string& titlePattern) const;
    // Position and size from xwininfo; nullopt when the window does not exist.
    std::optional<Geometry> geometry(WindowId window) const;
    bool isViewable(WindowId window) const;

    // Input through XTEST (xdotool).
    bool click(int x, int y, int button = 1) const;
    bool drag(int fromX, int fromY, int toX, int toY) const;  // button 1 pressed, moved, released
    bool key(const std::string& keys) const;  // e.g. "Escape", "ctrl+w"
    bool type(const std::string& text) const;
    bool activate(WindowId window) const;  // asks the window manager, waits until done

    // The window owning an X selection such as "_NET_WM_CM_S0" or "_NET_SYSTEM_TRAY_S0"; 0 if none.
    WindowId selectionOwner(const std::string& selection) const;
    // Takes a selection with a window of the fixture's own (as a compositor or a tray would)
    // until the returned handle is dropped.
    std::shared_ptr<void> holdSelection(const std::string& selection) const;

    // What the screen shows in a rectangle of the root window, read straight from the X
    // server (no tool, so it is quick enough to catch a single frame): 0xRRGGBB row by row;
    // empty on failure.
    std::vector<std::uint32_t> rootPixels(int x, int y, int width, int height) const;

    // The whole screen (or one window) as a PNG file; false on failure.
    bool screenshot(const std::string& pngPath) const;
    bool screenshot(WindowId window, const std::string& pngPath) const;

    // Checks `done` until it holds or `timeoutMs` pass, running the Qt event loop in between
    // when an application object exists; the last answer of `done`.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

private:
    struct Child {
        std::string name;
        pid_t pid = -1;
    };
    pid_t spawn(const std::string& name, const std::vector<std::string>& argv, int keepFd,
                const std::string& log);
    bool startServer();
    bool startWindowManager();
    bool probeWindowIsManaged() const;
    bool startBus();
    bool startNotifications();
    bool startTray();
    bool startAccessibility();
    bool hasBusName(const std::string& name) const;
    void stopAll();

    DesktopOptions options_;
    std::string folder_;
    std::string display_;
    std::string busAddress_;
    std::string error_;
    std::vector<Child> children_;
};

// Qt's offscreen platform with two side-by-side screens (1280x800 at 0,0 and 1024x768 at
// 1280,0), described in a file written into `folder`: the value for QT_QPA_PLATFORM.
std::string twoScreenOffscreenPlatform(const std::string& folder);

// A test main: starts a desktop with `options`, exports its environment, makes a QApplication,
// runs every test and stops the desktop. Fails (exit code 1) when the desktop cannot start.
int runDesktopTests(int argc, char** argv, DesktopOptions options = {});

}  // namespace qv::test
