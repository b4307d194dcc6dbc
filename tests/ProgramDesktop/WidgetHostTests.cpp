// The calendars on the desktop and the running application together: the widget host shows the
// calendar widget from the snapshot the application published, and a click on a day of it, or
// of the application's own desktop calendar, opens the application's calendar window.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "Market/TestSupport.h"
#include "NativeWidgetsUI/Calendar/NativeCalendarModel.h"
#include "NativeWidgetsUI/WidgetFamily.h"
#include "ProgramRun.h"
#include "QuillavenWidgets/Placements.h"
#include "Taldorix/Calendar/DesktopCalendarModel.h"
#include "WidgetCore/PrivateFiles.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using programtest::Home;
using programtest::output;
using programtest::ProgramRun;
using test::Desktop;

// The visible window of `run` whose title matches `pattern`.
std::optional<test::WindowId> windowOf(const ProgramRun& run, const std::string& pattern) {
    const auto owned = run.windows();
    for (test::WindowId id : Desktop::current()->findWindows(pattern))
        if (std::find(owned.begin(), owned.end(), id) != owned.end()) return id;
    return std::nullopt;
}

const char* const calendarTitle = "^Calendar & (notes|reminders)$";

// The centre of another day of this month in a large calendar face of `size` points.
std::optional<QPointF> anotherDay(const WidgetSnapshot& snapshot, const QSizeF& size) {
    const NativeCalendarModel face = NativeCalendarModel::make(snapshot, {qv::now(), true, false}, size);
    for (const auto& d : face.days)
        if (!d.today && !d.outside) return d.frame.center();
    return std::nullopt;
}

class DesktopCalendars : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Desktop::current() && Desktop::current()->ready());
        test::MarketSim::shared().reset();
        test::MarketSim::shared().admin("/_sim/stream", {{"update_ms", 300}});
        // The application shows its desktop calendar at start.
        PrivateFiles::write(R"({"system-widget-onboarding-v1": true, "calendar-widget-visible": true})",
                            home.config() / "Taldorix" / "defaults.json");
    }

    // Waits for the application's calendar window and checks it is the calendar's (960 by 740
    // points) and shown.
    void expectCalendarWindow(const ProgramRun& app) {
        std::optional<test::WindowId> calendar;
        ASSERT_TRUE(Desktop::waitUntil([&] { return (calendar = windowOf(app, calendarTitle)).has_value(); }, 15000));
        const auto opened = desktop.geometry(*calendar);
        ASSERT_TRUE(opened);
        EXPECT_EQ(std::make_pair(opened->width, opened->height), std::make_pair(960, 740));
        EXPECT_TRUE(desktop.isViewable(*calendar));
    }

    Desktop& desktop = *Desktop::current();
    Home home;
    fs::path snapshotFile = home.data() / "QuillavenWidgets" / "widget-snapshot-v1.json";
};

TEST_F(DesktopCalendars, ADayOfTheWidgetHostsCalendarOpensTheRunningApplicationsCalendarWindow) {
    // Once prices arrive the application publishes the widgets' snapshot.
    ProgramRun app(home);
    ASSERT_TRUE(Desktop::waitUntil([&] { return fs::exists(snapshotFile); }, 45000)) << app.errors();

    // A large calendar widget at the bottom left, clear of the floating widget and the
    // application's desktop calendar.
    constexpr int left = 20, top = 420;
    widgets::Placements placements;
    placements.widgets = {{"calendar", widgets::WidgetKind::calendar, WidgetFamily::large, left, top}};
    placements.save(home.config() / "QuillavenWidgets" / "placements-v1.json");
    ProgramRun host(home, {}, QUILLAVEN_WIDGETS_PROGRAM);
    std::optional<test::WindowId> widget;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const auto shown = host.windows();
        if (shown.size() == 1) widget = shown.front();
        return widget.has_value();
    }, 20000)) << host.errors();
    const auto frame = desktop.geometry(*widget);
    ASSERT_TRUE(frame);
    EXPECT_EQ(std::make_tuple(frame->x, frame->y, frame->width, frame->height), std::make_tuple(left, top, 338, 354));
    EXPECT_FALSE(windowOf(app, calendarTitle)) << "the calendar window was open before the click";
    Desktop::waitUntil([] { return false; }, 500);  // drawn
    desktop.screenshot(output("widget-host-calendar-before-click.png").string());

    // The host pads the face by 14 points on every side.
    const QSizeF large = familySize(WidgetFamily::large);
    const auto day = anotherDay(WidgetSnapshot::load(snapshotFile),
                                large - QSizeF(2 * kEntryPadding, 2 * kEntryPadding));
    ASSERT_TRUE(day);
    ASSERT_TRUE(desktop.click(left + int(day->x() + kEntryPadding), top + int(day->y() + kEntryPadding)));

    // The host hands the link to the running copy over the bus, and no second copy starts.
    expectCalendarWindow(app);
    EXPECT_TRUE(app.running()) << app.errors();
    EXPECT_TRUE(host.running()) << host.errors();
    Desktop::waitUntil([] { return false; }, 500);  // drawn
    desktop.screenshot(output("widget-host-calendar-after-click.png").string());
}

TEST_F(DesktopCalendars, ADayOfTheApplicationsDesktopCalendarOpensItsCalendarWindow) {
    ProgramRun app(home);
    std::optional<test::WindowId> panel;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (panel = app.windowOfWidth(650)).has_value(); }, 30000))
        << app.errors();
    ASSERT_TRUE(Desktop::waitUntil([&] { return fs::exists(snapshotFile); }, 45000)) << app.errors();
    const auto frame = desktop.geometry(*panel);
    ASSERT_TRUE(frame);
    EXPECT_EQ(std::make_pair(frame->width, frame->height), std::make_pair(650, 390));
    EXPECT_FALSE(windowOf(app, calendarTitle));

    // The published snapshot is what the panel draws from (the store's own).
    const WidgetSnapshot snapshot = WidgetSnapshot::load(snapshotFile);
    const QRectF face = DesktopCalendarModel::make(snapshot.preferences, false).face;
    const auto day = anotherDay(snapshot, face.size());
    ASSERT_TRUE(day);
    ASSERT_TRUE(desktop.click(frame->x + int(face.x() + day->x()), frame->y + int(face.y() + day->y())));
    expectCalendarWindow(app);
    EXPECT_TRUE(desktop.isViewable(*panel));
    Desktop::waitUntil([] { return false; }, 500);  // drawn
    desktop.screenshot(output("desktop-calendar-after-click.png").string());
}

}  // namespace
}  // namespace qv
