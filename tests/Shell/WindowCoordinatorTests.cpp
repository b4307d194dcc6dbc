/*
 * Checks how the WindowCoordinator opens, reuses, retitles and closes catalogue windows and how it
 * runs the widget and calendar panels. Each test builds a CoordinatorHarness and reads its build
 * log, recorded calendar days, widget actions and store defaults. Windows for settings, calendar
 * and converter persist across close, while per-item history windows are dropped. Panel positions
 * are saved only for moves bracketed as user drags. Several tests need a live display, and one
 * requires exactly two screens.
 */
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "Shell/CoordinatorSupport.h"
#include "Taldorix/Shell/CatalogueWindow.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "Taldorix/Shell/ScreenSpace.h"
#include "WidgetCore/Dates.h"

namespace qv::testsupport {
namespace {

Preferences english() {
    Preferences p;
    p.language = Language::english;
    return p;
}

// An ASSERT failure here returns only from this helper, so callers that go on to dereference the
// window can still crash after a null.
void expectSize(const CatalogueWindow* window, QSize size, QSize minimum) {
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->minimumSize(), minimum);
}

TEST(WindowCoordinatorTest, EveryWindowOpensAtItsSizeAndASecondOpenReusesIt) {
    CoordinatorHarness h(english());
    auto& c = *h.coordinator;
    h.addNote("n1", "Dentist");
    const DesktopNews item("42", "Market closed", "Closed today", true, std::nullopt);
    struct Case {
        std::function<void()> open;
        std::function<CatalogueWindow*()> window;
        QSize size, minimum;
        QString title;
    };
    const Case cases[] = {
        {[&] { c.settings(); }, [&] { return c.settingsWindow(); }, {1120, 700}, {980, 640}, "Quillaven Settings"},
        {[&] { c.calendar(std::nullopt); }, [&] { return c.calendarWindow(); }, {960, 740}, {800, 680}, "Calendar & notes"},
        {[&] { c.converter(); }, [&] { return c.converterWindow(); }, {700, 760}, {600, 640},
         "Quillaven Currency Converter"},
        {[&] { c.history("usd-irt"); }, [&] { return c.historyWindow("usd-irt"); }, {780, 680}, {620, 620}, "US Dollar"},
        {[&] { c.note("n1"); }, [&] { return c.noteWindow("n1"); }, {620, 650}, {500, 420}, "Dentist"},
        {[&] { c.news(item); }, [&] { return c.newsWindow("42"); }, {660, 640}, {400, 360}, "Market closed"},
    };
    for (const auto& k : cases) {
        k.open();
        CatalogueWindow* first = k.window();
        expectSize(first, k.size, k.minimum);
        EXPECT_EQ(first->windowTitle(), k.title);
        QWidget* content = first->content();
        ASSERT_NE(content, nullptr);
        k.open();
        EXPECT_EQ(k.window(), first);
        EXPECT_EQ(first->content(), content) << k.title.toStdString();  // a visible window keeps its content
    }
    // Six factory calls in total: one per window kind, with none for the second opens.
    EXPECT_EQ(h.built.size(), 6u);
}

TEST(WindowCoordinatorTest, ClosingReleasesTheContentAndForgetsPerItemWindows) {
    CoordinatorHarness h;
    auto& c = *h.coordinator;
    c.settings();
    c.converter();
    c.calendar(std::nullopt);
    c.history("usd-irt");
    c.history("eur-irt");
    QPointer<QWidget> settingsContent = c.settingsWindow()->content();
    QPointer<QWidget> usdContent = c.historyWindow("usd-irt")->content();
    QPointer<CatalogueWindow> usdWindow = c.historyWindow("usd-irt");

    c.settingsWindow()->close();
    c.historyWindow("usd-irt")->close();
    // Closing schedules deletion, so deferred deletes must be processed before the QPointers can
    // show the content and the history window are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(settingsContent.isNull());
    EXPECT_TRUE(usdContent.isNull());
    EXPECT_TRUE(usdWindow.isNull());
    EXPECT_EQ(c.historyWindow("usd-irt"), nullptr);
    EXPECT_NE(c.historyWindow("eur-irt"), nullptr);
    // The settings window outlives its closed content, and the next settings() call builds new
    // content into it.
    ASSERT_NE(c.settingsWindow(), nullptr);  // kept for reuse
    EXPECT_EQ(c.settingsWindow()->content(), nullptr);

    c.settings();
    EXPECT_NE(c.settingsWindow()->content(), nullptr);
    EXPECT_NE(c.settingsWindow()->content(), settingsContent.data());
    c.history("usd-irt");
    EXPECT_NE(c.historyWindow("usd-irt"), nullptr);
}

TEST(WindowCoordinatorTest, CalendarRebuildsOnlyForADateOrWhenItHasNoContent) {
    CoordinatorHarness h;
    auto& c = *h.coordinator;
    c.calendar(std::nullopt);
    QWidget* first = c.calendarWindow()->content();
    ASSERT_EQ(h.calendarDays.size(), 1u);
    // Opening without a date asks the factory for the store's current instant.
    EXPECT_EQ(h.calendarDays[0], h.appStore->now());

    c.calendar(std::nullopt);
    EXPECT_EQ(c.calendarWindow()->content(), first);
    const Instant day = *Dates::day("2025-03-21");
    c.calendar(day);
    EXPECT_NE(c.calendarWindow()->content(), first);
    EXPECT_EQ(h.calendarDays.back(), day);

    c.calendarWindow()->close();
    c.calendar(std::nullopt);
    // Three builds: the first open, the dated open, and the reopen after close, which found no
    // content.
    EXPECT_EQ(h.calendarDays.size(), 3u);
    EXPECT_EQ(h.calendarDays.back(), h.appStore->now());
}

TEST(WindowCoordinatorTest, MissingNotesAndExpiredNewsOpenNothing) {
    CoordinatorHarness h;
    auto& c = *h.coordinator;
    c.note("nobody");
    EXPECT_EQ(c.noteWindow("nobody"), nullptr);

    h.addNote("n1", "Dentist");
    c.note("n1");
    c.noteWindow("n1")->hide();
    h.appStore->persistNotes({});
    c.note("n1");
    // The window already exists, so this check shows that opening a note that is now missing does
    // not show it again.
    EXPECT_FALSE(c.noteWindow("n1")->isVisible());  // a deleted note does not bring its window forward

    const auto now = static_cast<std::int64_t>(h.appStore->now().seconds);
    // An expiry 10 seconds in the past counts as expired, so no news window or content is made.
    // The only build is note n1's content.
    c.news(DesktopNews("7", "Old", "Gone", true, now - 10));
    EXPECT_EQ(c.newsWindow("7"), nullptr);
    EXPECT_TRUE(h.built.size() == 1u);
}

TEST(WindowCoordinatorTest, SavingTheLanguageRetitlesThroughTheStoreHook) {
    CoordinatorHarness h;  // Persian
    auto& c = *h.coordinator;
    h.addNote("n1", "یادداشت");
    c.settings();
    c.calendar(std::nullopt);
    c.converter();
    c.history("usd-irt");
    c.history("no-such-asset");
    c.note("n1");
    EXPECT_EQ(c.settingsWindow()->windowTitle(), QString::fromUtf8("تنظیمات Quillaven"));
    EXPECT_EQ(c.calendarWindow()->windowTitle(), QString::fromUtf8("تقویم و یادداشت"));
    EXPECT_EQ(c.converterWindow()->windowTitle(), QString::fromUtf8("مبدل ارز Quillaven"));
    // An asset outside the known list still opens a history window, titled with its bare id.
    EXPECT_EQ(c.historyWindow("no-such-asset")->windowTitle(), "no-such-asset");
    const QString persianHistory = c.historyWindow("usd-irt")->windowTitle();

    // Saving preferences through the store retitles every open window through the hook set up in
    // the harness. Note windows keep the note's own title.
    h.save(english());
    EXPECT_EQ(c.settingsWindow()->windowTitle(), "Quillaven Settings");
    EXPECT_EQ(c.calendarWindow()->windowTitle(), "Calendar & reminders");
    EXPECT_EQ(c.converterWindow()->windowTitle(), "Quillaven Currency Converter");
    EXPECT_EQ(c.historyWindow("usd-irt")->windowTitle(), "US Dollar");
    EXPECT_NE(persianHistory, "US Dollar");
    EXPECT_EQ(c.noteWindow("n1")->windowTitle(), QString::fromUtf8("یادداشت"));  // notes keep theirs

    h.save(Preferences());
    EXPECT_EQ(c.calendarWindow()->windowTitle(), QString::fromUtf8("تقویم و یادآوری‌ها"));
}

TEST(WindowCoordinatorTest, PanelsShowHideAndFollowTheStore) {
    CoordinatorHarness h;
    auto& c = *h.coordinator;
    // There is no widget frame until the panel is shown, and none again after it is hidden.
    EXPECT_FALSE(c.widgetFrame());
    c.show();
    ASSERT_NE(c.widgetPanel(), nullptr);
    EXPECT_TRUE(c.widgetPanel()->isVisible());
    EXPECT_TRUE(h.appStore->visible());
    EXPECT_EQ(c.widgetPanel()->accessibleName(), "Quillaven market widget");
    const auto frame = c.widgetFrame();
    ASSERT_TRUE(frame);
    // The stored frame is y-up, so it is turned y-down before being compared with the Qt geometry.
    EXPECT_EQ(ScreenSpace::current().down(*frame), c.widgetPanel()->geometry());
    c.hide();
    EXPECT_FALSE(c.widgetPanel()->isVisible());
    EXPECT_FALSE(h.appStore->visible());
    EXPECT_FALSE(c.widgetFrame());
    DesktopPanel* panel = c.widgetPanel();
    c.show();
    EXPECT_EQ(c.widgetPanel(), panel);

    c.showCalendarWidget();
    ASSERT_NE(c.calendarPanel(), nullptr);
    EXPECT_EQ(c.calendarPanel()->size(), QSize(650, 390));
    EXPECT_EQ(c.calendarPanel()->accessibleName(), QString::fromUtf8("ویجت تقویم و یادآوری‌ها"));
    EXPECT_TRUE(h.appStore->calendarWidgetVisible());
    // Showing and hiding the calendar panel also persists its visibility under
    // calendar-widget-visible.
    EXPECT_EQ(h.store.defaults->getBool("calendar-widget-visible"), true);
    h.save(english());
    c.hideCalendarWidget();
    c.showCalendarWidget();
    EXPECT_EQ(c.calendarPanel()->accessibleName(), QString::fromUtf8("ویجت تقویم و یادآوری‌ها"));  // language at creation
    c.hideCalendarWidget();
    EXPECT_FALSE(h.appStore->calendarWidgetVisible());
    EXPECT_EQ(h.store.defaults->getBool("calendar-widget-visible"), false);
}

TEST(WindowCoordinatorTest, TheWidgetsButtonsReachTheCoordinator) {
    CoordinatorHarness h(english());
    auto& c = *h.coordinator;
    c.show();
    // The actions exist only after show(), because the harness's widget factory records them when
    // the panel face is built.
    ASSERT_TRUE(h.widgetActions.history && h.widgetActions.settings && h.widgetActions.calendar &&
                h.widgetActions.converter && h.widgetActions.hide);
    h.widgetActions.history("eur-irt");
    h.widgetActions.settings();
    h.widgetActions.calendar();
    h.widgetActions.converter();
    EXPECT_NE(c.historyWindow("eur-irt"), nullptr);
    EXPECT_NE(c.settingsWindow(), nullptr);
    EXPECT_NE(c.calendarWindow(), nullptr);
    EXPECT_NE(c.converterWindow(), nullptr);
    h.widgetActions.hide();
    EXPECT_FALSE(c.widgetPanel()->isVisible());
}

TEST(WindowCoordinatorTest, PopupScreenIsTheWidgetsScreen) {
    // Requires a test environment with exactly two screens.
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QScreen* second = QGuiApplication::screens().at(1);
    CoordinatorHarness h(english());
    auto& c = *h.coordinator;
    EXPECT_EQ(c.popupScreen(), QGuiApplication::primaryScreen());
    const CardBounds onSecond = ScreenSpace::current().visibleFrame(*second);
    // A saved desktop origin 100 points inside the second screen puts the widget there, and popups
    // then follow the widget's screen instead of the primary.
    h.store.defaults->setDouble("widget-desktop-x", onSecond.x + 100);
    h.store.defaults->setDouble("widget-desktop-y", onSecond.y + 100);
    c.show();
    EXPECT_EQ(c.widgetFrame()->x, onSecond.x + 100);
    EXPECT_EQ(c.popupScreen(), second);
}

TEST(WindowCoordinatorTest, CoordinatorMovesAreNotSavedButUserMovesAre) {
    CoordinatorHarness h(english());
    auto& c = *h.coordinator;
    c.show();
    c.showCalendarWidget();
    c.resetPosition();
    c.configure();
    // The wait gives any delayed save time to run before the defaults are checked.
    QTest::qWait(400);
    EXPECT_FALSE(h.store.defaults->contains("widget-desktop-x"));
    EXPECT_FALSE(h.store.defaults->contains("calendar-widget-x"));

    const QRect before = c.widgetPanel()->geometry();
    c.widgetPanel()->move(before.topLeft() - QPoint(100, 50));  // as the window manager would
    QTest::qWait(400);
    EXPECT_FALSE(h.store.defaults->contains("widget-desktop-x")) << "only a drag through a handle is the user's";

    // Only a move bracketed by beginUserMove and endUserMove is saved. Because the harness's
    // preferences are in desktop mode, only the desktop keys are written and the floating widget-x
    // stays absent.
    c.widgetPanel()->beginUserMove();  // a drag through a handle
    c.widgetPanel()->move(before.topLeft() - QPoint(300, 200));
    c.widgetPanel()->endUserMove();
    QTest::qWait(400);
    const CardBounds saved = ScreenSpace::current().up(c.widgetPanel()->geometry());
    EXPECT_EQ(h.store.defaults->getDouble("widget-desktop-x"), saved.x);
    EXPECT_EQ(h.store.defaults->getDouble("widget-desktop-y"), saved.y);
    EXPECT_FALSE(h.store.defaults->contains("widget-x"));

    // Resetting removes the saved origin and returns the panel to its default geometry from before
    // any move.
    c.resetPosition();
    QTest::qWait(400);
    EXPECT_FALSE(h.store.defaults->contains("widget-desktop-x"));
    EXPECT_EQ(c.widgetPanel()->geometry(), before);
}

TEST(WindowCoordinatorTest, PanelKeysOpenWindowsAndHide) {
    CoordinatorHarness h(english());
    auto& c = *h.coordinator;
    c.show();
    DesktopPanel* panel = c.widgetPanel();
    QTest::keyClick(panel, Qt::Key_S, Qt::ShiftModifier);
    EXPECT_NE(c.settingsWindow(), nullptr);
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(c.calendarWindow(), nullptr);
    QTest::keyClick(panel, Qt::Key_H);
    // The H key opens the first listed asset, usd-irt.
    EXPECT_NE(c.historyWindow("usd-irt"), nullptr);
    const auto reconnects = std::count(h.store.events.begin(), h.store.events.end(), "reconnect");
    // F5 adds exactly one reconnect event to the store's event log.
    QTest::keyClick(panel, Qt::Key_F5);
    EXPECT_EQ(std::count(h.store.events.begin(), h.store.events.end(), "reconnect"), reconnects + 1);
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(h.appStore->visible());

}

}  // namespace
}  // namespace qv::testsupport
