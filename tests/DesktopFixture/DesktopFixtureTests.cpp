/*
 * Checks the shared test desktop end to end. A Qt window must get managed, and its state, title,
 * geometry, viewability and focus must read back. The session bus, the notification server and the
 * tray must be running, and a held selection must be released. A second desktop must remove its
 * display socket and folder, and tools must run without a shell and stop at their timeout.
 */
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <filesystem>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"

namespace qv::test {
namespace {

TEST(DesktopFixtureTest, AQtWindowIsManagedAndItsStateReadsBack) {
    Desktop* desktop = Desktop::current();
    ASSERT_NE(desktop, nullptr);
    // WindowStaysOnTopHint is what should appear as _NET_WM_STATE_ABOVE below.
    QWidget window(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    window.setWindowTitle(QStringLiteral("fixture probe"));
    window.resize(240, 120);
    window.move(100, 150);
    window.show();
    const WindowId id = window.winId();
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const auto managed = desktop->managedWindows();
        return std::find(managed.begin(), managed.end(), id) != managed.end();
    }));
    EXPECT_TRUE(Desktop::waitUntil([&] { return desktop->hasState(id, "_NET_WM_STATE_ABOVE"); }));
    // The anchored pattern must match this one window and nothing else on the desktop.
    EXPECT_EQ(desktop->findWindows("^fixture probe$"), std::vector<WindowId>{id});
    const auto geometry = desktop->geometry(id);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 240);
    EXPECT_EQ(geometry->height, 120);
    EXPECT_TRUE(desktop->isViewable(id));
    EXPECT_TRUE(desktop->activate(id));

    const std::string png = QDir(QCoreApplication::applicationDirPath()).filePath("desktop-fixture.png").toStdString();
    ASSERT_TRUE(desktop->screenshot(png));
    const QImage shot(QString::fromStdString(png));
    // The expected size is that of the shared desktop's root window.
    EXPECT_EQ(shot.size(), QSize(1280, 800));
}

TEST(DesktopFixtureTest, BusNotificationServerAndTrayRun) {
    Desktop* desktop = Desktop::current();
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(desktop->busAddress().empty());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), desktop->busAddress());
    EXPECT_NE(desktop->selectionOwner("_NET_SYSTEM_TRAY_S0"), 0u);
    const auto answer = desktop->run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
                                      "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications.GetServerInformation"});
    EXPECT_NE(answer.out.find("dunst"), std::string::npos) << answer.err;
}

TEST(DesktopFixtureTest, AHeldSelectionIsOwnedUntilReleased) {
    Desktop* desktop = Desktop::current();
    ASSERT_NE(desktop, nullptr);
    // Nothing owns the compositing-manager selection before the hold.
    EXPECT_EQ(desktop->selectionOwner("_NET_WM_CM_S0"), 0u);
    {
        auto held = desktop->holdSelection("_NET_WM_CM_S0");
        ASSERT_TRUE(held);
        EXPECT_NE(desktop->selectionOwner("_NET_WM_CM_S0"), 0u);
    }
    // The handle's scope has ended, so its connection is closed and the owner should fall back to
    // 0.
    EXPECT_TRUE(Desktop::waitUntil([&] { return desktop->selectionOwner("_NET_WM_CM_S0") == 0; }));
}

TEST(DesktopFixtureTest, ASecondDesktopStopsEverythingItStarted) {
    std::string socket;
    std::string folder;
    {
        Desktop second({.width = 640, .height = 480, .sessionBus = true});
        ASSERT_TRUE(second.ready()) << second.error();
        EXPECT_NE(second.display(), Desktop::current()->display());
        // The X socket for display ":N" is /tmp/.X11-unix/XN, so dropping the leading colon gives
        // its path.
        socket = "/tmp/.X11-unix/X" + second.display().substr(1);
        folder = second.folder();
        EXPECT_TRUE(std::filesystem::exists(socket));
        EXPECT_NE(second.run({"xdpyinfo"}).out.find("640x480"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(DesktopFixtureTest, ToolsRunWithoutAShell) {
    Desktop* desktop = Desktop::current();
    ASSERT_NE(desktop, nullptr);
    // The argument reaches echo literally, with no variable expansion and no command splitting.
    const auto echoed = desktop->run({"echo", "$DISPLAY; true"});
    EXPECT_EQ(echoed.out, "$DISPLAY; true\n");
    // A 200 ms limit on a 5 s sleep must time out and report -1.
    EXPECT_EQ(desktop->run({"sleep", "5"}, 200).exitCode, -1);
    EXPECT_EQ(desktop->run({"no-such-program-here"}).exitCode, -1);
}

}  // namespace
}  // namespace qv::test
