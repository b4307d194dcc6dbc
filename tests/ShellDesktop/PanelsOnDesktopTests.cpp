/*
 * Tests the panel coordinator, built through CoordinatorHarness, against a live window manager and
 * display reached through test::Desktop. The tests cover stacking levels and desktops, focus and
 * activation, drags that are saved against moves that are not, corner shaping with and without a
 * compositor, screenshots and hover tooltips. The small helpers turn widgets into window ids, poll
 * the manager's view, and build Preferences. Window-manager changes arrive asynchronously, so
 * almost every check polls with Desktop::waitUntil or waits a fixed time. Tests that switch the
 * current desktop set it back to 0, and tests that override Appearance clear it, because later
 * tests expect the first desktop and the real appearance.
 */
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QAbstractButton>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "Platform/UserDefaults.h"
#include "Platform/Appearance.h"
#include "Platform/WindowHints.h"
#include "Shell/CoordinatorSupport.h"
#include "Taldorix/Shell/CatalogueWindow.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "Taldorix/Shell/ScreenSpace.h"
#include "Taldorix/Calendar/DesktopCalendarView.h"
#include "Taldorix/Widget/WidgetView.h"

namespace qv::testsupport {
namespace {

using test::Desktop;
using test::WindowId;

// Dereferences Desktop::current() unchecked, so a current Desktop must exist for the whole run;
// every helper reaches the display through it.
Desktop& desktop() { return *Desktop::current(); }

// winId() gives the native window id and creates the native window if the widget has none yet.
WindowId idOf(QWidget* w) { return static_cast<WindowId>(w->winId()); }

// Reads a fresh snapshot of the manager's list on each call; callers wrap it in waitUntil because
// the manager adopts new windows asynchronously.
bool managed(WindowId id) {
    const auto list = desktop().managedWindows();
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Waits until the window manager shows exactly this level, out of the taskbar and pager, on
// every desktop or on the current one (openbox keeps "sticky" as desktop 0xFFFFFFFF).
bool statesAre(WindowId id, bool above, bool below, bool sticky) {
    // Re-reads both the state atoms and the window's desktop on every poll; the result is false if
    // waitUntil gives up first.
    return Desktop::waitUntil([&] {
        const auto s = desktop().netWmState(id);
        const auto has = [&](const char* n) { return std::find(s.begin(), s.end(), n) != s.end(); };
        // ABOVE and BELOW must match exactly, while both skip flags are required whatever the
        // arguments. For example, desktop mode calls (false, true, true): no ABOVE, BELOW present,
        // and desktop 0xFFFFFFFF.
        return has("_NET_WM_STATE_ABOVE") == above && has("_NET_WM_STATE_BELOW") == below &&
               has("_NET_WM_STATE_SKIP_TASKBAR") && has("_NET_WM_STATE_SKIP_PAGER") &&
               (desktop().windowDesktop(id) == 0xFFFFFFFFul) == sticky;
    });
}

// Sets only the three placement flags and the language; every other field keeps Preferences'
// defaults.
Preferences prefs(bool desktopMode, bool topmost, bool allSpaces, const std::string& language = "en") {
    Preferences p;
    p.desktop = desktopMode;
    p.topmost = topmost;
    p.allSpaces = allSpaces;
    p.language = Language::fromCode(language);
    return p;
}

// Resolves name against the test executable's folder, so the screenshots are left beside the
// binary after the run.
std::string buildPath(const std::string& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromStdString(name)).toStdString();
}

// Both panels are created once, and each save goes through the store's hook to re-place the
// existing windows.
TEST(PanelsOnDesktopTest, LevelsAndDesktopsReadBackAndSwitchWithoutANewWindow) {
    CoordinatorHarness h(prefs(true, false, true));
    auto& c = *h.coordinator;
    c.show();
    c.showCalendarWidget();
    for (DesktopPanel* panel : {c.widgetPanel(), c.calendarPanel()}) {
        const WindowId id = idOf(panel);
        // Waits for the manager to adopt the panel before checking its state, because statesAre
        // alone cannot tell an unmanaged window from a wrong level.
        ASSERT_TRUE(Desktop::waitUntil([&] { return managed(id); }));
        EXPECT_TRUE(statesAre(id, false, true, true)) << "desktop mode: below, on every desktop";
    }
    const WindowId widget = idOf(c.widgetPanel());
    const WindowId calendar = idOf(c.calendarPanel());

    h.save(prefs(false, true, false));  // the store's hook re-places both panels
    for (const WindowId id : {widget, calendar}) {
        EXPECT_TRUE(statesAre(id, true, false, false)) << "topmost: above, one desktop";
        // Desktop 0 is the current one here, because the tests that switch desktops switch back to
        // 0 at their end.
        EXPECT_EQ(desktop().windowDesktop(id), 0ul);
    }
    h.save(prefs(false, false, true));
    for (const WindowId id : {widget, calendar}) EXPECT_TRUE(statesAre(id, false, false, true)) << "normal level";

    // Unchanged ids show that the level changes re-placed the panels rather than recreating them.
    EXPECT_EQ(idOf(c.widgetPanel()), widget);  // the same X windows throughout
    EXPECT_EQ(idOf(c.calendarPanel()), calendar);
    EXPECT_TRUE(managed(widget));
    EXPECT_TRUE(managed(calendar));
}

// Another window is activated first so the check after showing can tell whether the panel took
// focus.
TEST(PanelsOnDesktopTest, ShowingAPanelLeavesTheActiveWindowActiveButAClickGivesItKeys) {
    QWidget other;
    other.setWindowTitle("someone else's window");
    other.resize(300, 200);
    other.move(40, 40);
    other.show();
    const WindowId otherId = idOf(&other);
    ASSERT_TRUE(Desktop::waitUntil([&] { return managed(otherId); }));
    ASSERT_TRUE(desktop().activate(otherId));

    CoordinatorHarness h(prefs(false, false, false));
    auto& c = *h.coordinator;
    c.show();
    c.showCalendarWidget();
    const WindowId widget = idOf(c.widgetPanel());
    ASSERT_TRUE(Desktop::waitUntil([&] { return managed(widget) && desktop().isViewable(widget); }));
    // A fixed wait is used because waitUntil would succeed at once: otherId is already active, and
    // the manager needs time to move focus if it is going to.
    QTest::qWait(500);
    EXPECT_EQ(desktop().activeWindow(), otherId);

    const QRect frame = c.widgetPanel()->geometry();
    // geometry() is in global coordinates for a top-level panel, so its centre is a screen point
    // that xdotool-style clicks can use.
    ASSERT_TRUE(desktop().click(frame.center().x(), frame.center().y()));
    EXPECT_TRUE(Desktop::waitUntil([&] { return desktop().activeWindow() == widget; }));
    // The Escape key reaches the panel only because the click made it active; hiding it also
    // clears the store's visible flag, as checked below.
    ASSERT_TRUE(desktop().key("Escape"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !c.widgetPanel()->isVisible(); }));
    EXPECT_FALSE(h.appStore->visible());
}

// Two harnesses share one FileDefaults file: the first saves a dragged position, and the second, a
// fresh coordinator, must place the panel from it.
TEST(PanelsOnDesktopTest, ADragIsSavedAndSurvivesARestartButCoordinatorMovesAreNot) {
    TempFolder folder;
    const auto file = folder.path() / "defaults.json";
    CardBounds savedOrigin;
    {
        CoordinatorHarness h(prefs(false, false, false), std::make_shared<FileDefaults>(file));
        auto& c = *h.coordinator;
        c.show();
        const WindowId widget = idOf(c.widgetPanel());
        ASSERT_TRUE(Desktop::waitUntil([&] { return managed(widget) && desktop().isViewable(widget); }));
        // resetPosition, configure and the level change all move the panel, but only from the
        // coordinator; the 600 ms wait outlasts the delay before a drag is saved.
        c.resetPosition();
        c.configure();
        h.save(prefs(false, true, false));
        QTest::qWait(600);
        EXPECT_FALSE(h.store.defaults->contains("widget-x")) << "the coordinator's own moves are not saved";

        const QRect start = c.widgetPanel()->geometry();
        // The drag grabs the panel 40,10 inside its top-left corner and drops it at (x - 260, y +
        // 210), a displacement of -300, +200, which the check below expects of the top-left
        // corner.
        ASSERT_TRUE(desktop().drag(start.x() + 40, start.y() + 10, start.x() - 260, start.y() + 210));
        ASSERT_TRUE(Desktop::waitUntil([&] { return h.store.defaults->contains("widget-x"); }));
        QTest::qWait(400);
        const QRect dragged = c.widgetPanel()->geometry();
        EXPECT_EQ(dragged.topLeft(), start.topLeft() + QPoint(-300, 200));
        // ScreenSpace::up converts the top-down Qt rectangle into the stored form, which the saved
        // widget-x and widget-y must match exactly.
        savedOrigin = ScreenSpace::current().up(dragged);
        EXPECT_EQ(h.store.defaults->getDouble("widget-x"), savedOrigin.x);
        EXPECT_EQ(h.store.defaults->getDouble("widget-y"), savedOrigin.y);
        // The manager's own geometry must agree with Qt's, so the save reflects where the window
        // really is.
        const auto seen = desktop().geometry(widget);
        ASSERT_TRUE(seen);
        EXPECT_EQ(QPoint(seen->x, seen->y), dragged.topLeft());

        // With dragEnabled off, the same kind of gesture is sent unchecked, since its result does
        // not matter; only the unchanged geometry after 600 ms counts.
        Preferences locked = prefs(false, true, false);
        locked.dragEnabled = false;
        h.save(locked);
        const QRect before = c.widgetPanel()->geometry();
        desktop().drag(before.x() + 40, before.y() + 10, before.x() + 140, before.y() + 110);
        QTest::qWait(600);
        EXPECT_EQ(c.widgetPanel()->geometry(), before) << "no drag while dragging is off";
    }
    // The first harness is destroyed when its block ends, so this harness starts a new coordinator
    // with a new FileDefaults on the same file.
    CoordinatorHarness restarted(prefs(false, false, false), std::make_shared<FileDefaults>(file));
    restarted.coordinator->show();
    const WindowId widget = idOf(restarted.coordinator->widgetPanel());
    ASSERT_TRUE(Desktop::waitUntil([&] { return managed(widget) && desktop().isViewable(widget); }));
    const auto seen = desktop().geometry(widget);
    ASSERT_TRUE(seen);
    // The saved origin is the bottom-left corner (y up); the watch list, and so the height,
    // differs from the run that saved it.
    const CardBounds up = ScreenSpace::current().up(QRect(seen->x, seen->y, seen->width, seen->height));
    EXPECT_EQ(up.x, savedOrigin.x);
    EXPECT_EQ(up.y, savedOrigin.y);
}

// A click on a handle is not a drag: the panels stay put when the pointer moves on after it.
TEST(PanelsOnDesktopTest, AQuickClickOnAHandleLeavesThePanelWhereItIs) {
    CoordinatorHarness h(prefs(false, false, false), nullptr, false, true);
    auto& c = *h.coordinator;
    c.show();
    c.showCalendarWidget();
    for (DesktopPanel* panel : {c.widgetPanel(), c.calendarPanel()})
        ASSERT_TRUE(Desktop::waitUntil([&] { return managed(idOf(panel)) && desktop().isViewable(idOf(panel)); }));
    QTest::qWait(300);
    // qobject_cast gives null when the content is another class, so the ASSERT below stops the
    // test unless both faces are the real views.
    auto* widgetFace = qobject_cast<WidgetView*>(c.widgetPanel()->content());
    auto* calendarFace = qobject_cast<DesktopCalendarView*>(c.calendarPanel()->content());
    ASSERT_TRUE(widgetFace && calendarFace);
    // Each pair is a panel with the part of its face that can start a drag: the widget's header
    // and the calendar's drag handle.
    const std::pair<DesktopPanel*, QWidget*> handles[] = {{c.widgetPanel(), widgetFace->header()},
                                                          {c.calendarPanel(), calendarFace->dragHandle()}};
    for (const auto& [panel, handle] : handles) {
        SCOPED_TRACE(panel->accessibleName().toStdString());
        ASSERT_TRUE(handle->isVisible());
        const QRect before = panel->geometry();
        const QPoint title = handle->mapToGlobal(handle->rect().center());
        ASSERT_TRUE(desktop().click(title.x(), title.y()));
        QTest::qWait(300);
        // The pointer moves twice after the click, with pauses; if the click had started a window
        // move, the panel would follow one of these points.
        desktop().run({"xdotool", "mousemove", "700", "650"});
        QTest::qWait(300);
        desktop().run({"xdotool", "mousemove", "300", "500"});
        QTest::qWait(600);
        // The manager's geometry is checked rather than Qt's, because a move it started would show
        // there.
        const auto seen = desktop().geometry(idOf(panel));
        ASSERT_TRUE(seen);
        EXPECT_EQ(QPoint(seen->x, seen->y), before.topLeft()) << "the panel followed the pointer after a click";
        // Ends a window move the click may have left running, so the next case starts clean.
        desktop().click(2, 790);
        QTest::qWait(300);
        // configure re-places the panels, so the next handle is tested from the coordinator's own
        // layout.
        c.configure();
        QTest::qWait(300);
    }
    // Neither the click nor the reconfiguring wrote a saved position for either panel.
    EXPECT_FALSE(h.store.defaults->contains("widget-x"));
    EXPECT_FALSE(h.store.defaults->contains("calendar-widget-x"));
}

// The window manager moves a panel when the screen changes: that is no drag. A docked widget
// (nothing saved) stays docked and is placed in its corner again.
TEST(PanelsOnDesktopTest, AMoveByTheWindowManagerIsNotSavedAndTheDockedWidgetReturnsToItsCorner) {
    CoordinatorHarness h(prefs(true, false, false));
    auto& c = *h.coordinator;
    c.show();
    const WindowId widget = idOf(c.widgetPanel());
    ASSERT_TRUE(Desktop::waitUntil([&] { return managed(widget) && desktop().isViewable(widget); }));
    QTest::qWait(300);
    const QRect docked = c.widgetPanel()->geometry();
    // xdotool moves the window from outside the app, as the manager would, offsetting it by -36,
    // +200 from its docked corner.
    ASSERT_EQ(desktop().run({"xdotool", "windowmove", std::to_string(widget), std::to_string(docked.x() - 36),
                             std::to_string(docked.y() + 200)}).exitCode, 0);
    // The test waits until Qt itself sees the move, so the coordinator has had the move event it
    // could mistake for a drag.
    ASSERT_TRUE(Desktop::waitUntil([&] { return c.widgetPanel()->geometry().topLeft() != docked.topLeft(); }));
    QTest::qWait(600);  // longer than the coordinator waits before it saves a drag
    // Neither the desktop-mode key nor the normal key may be written by a manager move.
    EXPECT_FALSE(h.store.defaults->contains("widget-desktop-x"));
    EXPECT_FALSE(h.store.defaults->contains("widget-x"));
    c.configure();  // what a screen change runs
    EXPECT_TRUE(Desktop::waitUntil([&] {
        const auto seen = desktop().geometry(widget);
        return seen && QPoint(seen->x, seen->y) == docked.topLeft();
    })) << "the widget is docked in its corner again";
}

// The settings window is raised by calling settings() again, which must un-minimise it and follow
// the current desktop while reusing the same window.
TEST(PanelsOnDesktopTest, BringingAWindowForwardRestoresItAndMovesItToTheCurrentDesktop) {
    CoordinatorHarness h(prefs(false, false, false));
    auto& c = *h.coordinator;
    c.settings();
    const WindowId settings = idOf(c.settingsWindow());
    ASSERT_TRUE(Desktop::waitUntil([&] { return managed(settings) && desktop().isViewable(settings); }));
    EXPECT_TRUE(Desktop::waitUntil([&] { return desktop().activeWindow() == settings; }));

    // Minimising unmaps the window, which isViewable then reports as false.
    ASSERT_EQ(desktop().run({"xdotool", "windowminimize", std::to_string(settings)}).exitCode, 0);
    ASSERT_TRUE(Desktop::waitUntil([&] { return !desktop().isViewable(settings); }));
    c.settings();
    EXPECT_TRUE(Desktop::waitUntil([&] { return desktop().isViewable(settings); })) << "restored";

    // Switching to desktop 2 and calling settings() again must move the window there rather than
    // switch the user back.
    ASSERT_EQ(desktop().run({"xdotool", "set_desktop", "2"}).exitCode, 0);
    ASSERT_TRUE(Desktop::waitUntil([] { return WindowHints::currentDesktop() == 2u; }));
    c.settings();
    EXPECT_TRUE(Desktop::waitUntil([&] { return desktop().windowDesktop(settings) == 2ul; }));
    EXPECT_EQ(idOf(c.settingsWindow()), settings);
    // This returns to desktop 0 for the tests that expect it; the result is not asserted because
    // the test's checks are done.
    desktop().run({"xdotool", "set_desktop", "0"});
    Desktop::waitUntil([] { return WindowHints::currentDesktop() == 0u; });
}

// Compositing is read from whether anyone owns _NET_WM_CM_S0, the selection a compositing manager
// holds for screen 0.
TEST(PanelsOnDesktopTest, CompositorAndCurrentDesktopAreRead) {
    EXPECT_TRUE(WindowHints::available());
    EXPECT_EQ(WindowHints::compositing(), false);
    {
        // The holder lives only in this block, and the later tests that assert no compositor
        // depend on the selection being released when it goes.
        auto compositor = desktop().holdSelection("_NET_WM_CM_S0");
        EXPECT_EQ(WindowHints::compositing(), true);
    }
    EXPECT_EQ(WindowHints::currentDesktop(), 0u);
    ASSERT_EQ(desktop().run({"xdotool", "set_desktop", "1"}).exitCode, 0);
    EXPECT_TRUE(Desktop::waitUntil([] { return WindowHints::currentDesktop() == 1u; }));
    // This returns to the first desktop so later tests find desktop 0 current.
    desktop().run({"xdotool", "set_desktop", "0"});
}

// Without a compositor nothing shows through a window's transparent corners: the panels take
// their faces' rounded shape, so the desktop shows there and not the panel's background.
TEST(PanelsOnDesktopTest, WithoutACompositorThePanelsCornersShowTheDesktop) {
    // The shape checks only mean something with no compositor, so the test stops if one is
    // running.
    ASSERT_EQ(WindowHints::compositing(), false);
    for (const bool dark : {false, true}) {
        Appearance appearance;
        appearance.dark = dark;
        // The override is set before the harness is built, so the panels are created in the chosen
        // appearance.
        Appearance::setOverride(appearance);
        CoordinatorHarness h(prefs(false, false, false), nullptr, false, true);
        auto& c = *h.coordinator;
        c.show();
        c.showCalendarWidget();
        const WindowId widget = idOf(c.widgetPanel());
        const WindowId calendar = idOf(c.calendarPanel());
        ASSERT_TRUE(Desktop::waitUntil([&] { return desktop().isViewable(widget) && desktop().isViewable(calendar); }));
        QTest::qWait(300);
        // Each appearance writes its own file, so the light screenshot is not overwritten by the
        // dark one.
        const std::string png = buildPath(std::string("shell-panels-corners-") + (dark ? "dark" : "light") + ".png");
        ASSERT_TRUE(desktop().screenshot(png));
        const QImage shot(QString::fromStdString(png));
        ASSERT_FALSE(shot.isNull());
        // The desktop colour is sampled near the bottom-left of the left 1280x800 screen, a point
        // the panels do not cover in this layout.
        const QColor desktopColour = shot.pixelColor(2, 790);
        for (DesktopPanel* panel : {c.widgetPanel(), c.calendarPanel()}) {
            const QRect f = panel->geometry();
            SCOPED_TRACE(panel->accessibleName().toStdString() + (dark ? " dark" : " light"));
            // Qt's right() and bottom() are the last pixel row and column, so each point is one
            // pixel in from a corner; for x = 100 and width 200, topRight().x() is 299 and the
            // sample is at 298.
            for (const QPoint p : {f.topLeft() + QPoint(1, 1), f.topRight() + QPoint(-1, 1),
                                   f.bottomLeft() + QPoint(1, -1), f.bottomRight() + QPoint(-1, -1)})
                EXPECT_EQ(shot.pixelColor(p), desktopColour) << "corner pixel " << p.x() << "," << p.y();
            // The middle of the top row must belong to the panel, which shows the shape cuts away
            // only the corners.
            EXPECT_NE(shot.pixelColor(QPoint(f.center().x(), f.top() + 1)), desktopColour) << "the edge is the panel's";
            EXPECT_NE(shot.pixelColor(f.center()), desktopColour);
        }
    }
    // Clearing the override returns later tests to the real appearance.
    Appearance::setOverride(std::nullopt);
}

// Under a compositor the translucent panels keep their smooth corners; once it is gone, the
// next show gives them the rounded shape.
TEST(PanelsOnDesktopTest, UnderACompositorThePanelsAreNotShapedUntilItStops) {
    // The compositor selection is held from here until the reset below.
    auto compositor = desktop().holdSelection("_NET_WM_CM_S0");
    ASSERT_EQ(WindowHints::compositing(), true);
    CoordinatorHarness h(prefs(false, false, false), nullptr, false, true);
    auto& c = *h.coordinator;
    c.show();
    c.showCalendarWidget();
    for (DesktopPanel* panel : {c.widgetPanel(), c.calendarPanel()}) {
        ASSERT_TRUE(Desktop::waitUntil([&] { return desktop().isViewable(idOf(panel)); }));
        // An empty mask means the window is not shaped, so its translucent corners are left to the
        // compositor.
        EXPECT_TRUE(panel->mask().isEmpty());
    }
    compositor.reset();
    // Both panels are hidden and shown again, because only a show picks up the change in
    // compositing.
    c.hide();
    c.hideCalendarWidget();
    c.show();
    c.showCalendarWidget();
    for (DesktopPanel* panel : {c.widgetPanel(), c.calendarPanel()}) {
        EXPECT_FALSE(panel->mask().isEmpty());
        // mask() is in panel-local coordinates: (1,1) lies in the cut top-left corner, while the
        // middle of the top row stays inside.
        EXPECT_FALSE(panel->mask().contains(QPoint(1, 1)));
        EXPECT_TRUE(panel->mask().contains(QPoint(panel->width() / 2, 1)));
    }
}

// This writes four screenshots, one per appearance and language, such as shell-panels-fa-dark.png.
TEST(PanelsOnDesktopTest, ScreenshotsOfBothPanelsInBothLanguagesAndAppearances) {
    for (const bool dark : {false, true}) {
        Appearance appearance;
        appearance.dark = dark;
        Appearance::setOverride(appearance);
        for (const std::string language : {"fa", "en"}) {
            CoordinatorHarness h(prefs(false, false, false, language), nullptr, false);
            auto& c = *h.coordinator;
            c.show();
            c.showCalendarWidget();
            const WindowId widget = idOf(c.widgetPanel());
            const WindowId calendar = idOf(c.calendarPanel());
            ASSERT_TRUE(
                Desktop::waitUntil([&] { return desktop().isViewable(widget) && desktop().isViewable(calendar); }));
            QTest::qWait(300);
            const std::string png = buildPath("shell-panels-" + language + (dark ? "-dark" : "-light") + ".png");
            ASSERT_TRUE(desktop().screenshot(png));
            const QImage shot(QString::fromStdString(png));
            ASSERT_FALSE(shot.isNull());
            const QRect frame = c.widgetPanel()->geometry();
            // Only the widget panel's centre is checked against the desktop colour; the images are
            // the main output.
            EXPECT_NE(shot.pixelColor(frame.center()), shot.pixelColor(2, 790)) << "the widget panel is drawn";
        }
    }
    Appearance::setOverride(std::nullopt);
}

// The panels never become active, and Qt shows tooltips only in the active window unless
// told otherwise: a hover alone, with no click, must show the labels of their icon-only tools.
TEST(PanelsOnDesktopTest, AHoveredToolShowsItsTooltipWithoutAClick) {
    QWidget other;
    other.setWindowTitle("someone else's window");
    other.setGeometry(40, 400, 300, 200);
    other.show();
    const WindowId otherId = idOf(&other);
    ASSERT_TRUE(Desktop::waitUntil([&] { return managed(otherId); }));
    // The other window is made active first, so the panels show while not active, which is the
    // case the tooltip must survive.
    ASSERT_TRUE(desktop().activate(otherId));

    CoordinatorHarness h(prefs(false, false, false), nullptr, false, true);  // the real faces
    auto& c = *h.coordinator;
    c.show();
    c.showCalendarWidget();
    for (DesktopPanel* panel : {c.widgetPanel(), c.calendarPanel()})
        ASSERT_TRUE(Desktop::waitUntil([&] { return desktop().isViewable(idOf(panel)); }));
    auto* widget = c.widgetPanel()->findChild<WidgetView*>();
    auto* calendar = c.calendarPanel()->findChild<DesktopCalendarView*>();
    ASSERT_TRUE(widget && calendar);
    // Six tools are required so that index 5, the last, exists.
    ASSERT_EQ(widget->tools().size(), 6u);
    for (QAbstractButton* tool : {widget->tools()[5], calendar->hideButton(), calendar->addButton()}) {
        const QString tip = tool->toolTip();
        ASSERT_FALSE(tip.isEmpty());
        const QPoint centre = tool->mapToGlobal(tool->rect().center());
        // Parking the pointer away ends any earlier hover, and the two final moves bring it onto
        // the tool and then move it within the tool.
        desktop().run({"xdotool", "mousemove", "700", "700"});
        QTest::qWait(100);
        desktop().run({"xdotool", "mousemove", std::to_string(centre.x() - 1), std::to_string(centre.y())});
        desktop().run({"xdotool", "mousemove", std::to_string(centre.x()), std::to_string(centre.y())});
        EXPECT_TRUE(Desktop::waitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == tip; }, 4000))
            << tip.toStdString() << ": shown \"" << QToolTip::text().toStdString() << "\"";
        // Hovering must not activate the panel; the other window stays active throughout.
        EXPECT_EQ(desktop().activeWindow(), otherId);
        // The tip is hidden so the next tool's check sees only a tip raised by its own hover.
        QToolTip::hideText();
    }
}

}  // namespace
}  // namespace qv::testsupport
