// The desktop widgets and the application together: the widget host shows the calendar widget
// from the snapshot the running application published, and a click on a day opens the
// application's calendar window.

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
#include "WidgetCore/PrivateFiles.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using programtest::Home;
using programtest::ProgramRun;
using test::Desktop;

fs::path output(const std::string& name) {
    const fs::path out = QUILLAVEN_PROGRAM_OUTPUT;
    fs::create_directories(out);
    return out / name;
}

// The visible window of `run` whose title matches `pattern`.
std::optional<test::WindowId> windowOf(const ProgramRun& run, const std::string& pattern) {
    const auto owned = run.windows();
    for (test::WindowId id : Desktop::current()->findWindows(pattern))
        if (std::find(owned.begin(), owned.end(), id) != owned.end()) return id;
    return std::nullopt;
}

TEST(WidgetHostWithProgram, ADayOfTheCalendarWidgetOpensTheRunningApplicationsCalendarWindow) {
    Desktop& desktop = *Desktop::current();
    ASSERT_TRUE(desktop.ready());
    test::MarketSim::shared().reset();
    test::MarketSim::shared().admin("/_sim/stream", {{"update_ms", 300}});

    // The application runs with its desktop calendar shown and, once prices arrive, publishes
    // the widgets' snapshot.
    Home home;
    PrivateFiles::write(R"({"system-widget-onboarding-v1": true, "calendar-widget-visible": true})",
                        home.config() / "Taldorix" / "defaults.json");
    const fs::path snapshotFile = home.data() / "QuillavenWidgets" / "widget-snapshot-v1.json";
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
    EXPECT_FALSE(windowOf(app, "^Calendar & ")) << "the calendar window was open before the click";
    Desktop::waitUntil([] { return false; }, 500);  // drawn
    desktop.screenshot(output("widget-host-calendar-before-click.png").string());

    // Another day of this month in the widget's large face (the host pads the face by 14).
    const WidgetSnapshot snapshot = WidgetSnapshot::load(snapshotFile);
    const NativeCalendarModel face =
        NativeCalendarModel::make(snapshot, {qv::now(), true, false}, QSizeF(338 - 28, 354 - 28));
    const NativeCalendarModel::Day* day = nullptr;
    for (const auto& d : face.days)
        if (!d.today && !d.outside && !day) day = &d;
    ASSERT_TRUE(day);
    const QPointF centre = day->frame.center() + QPointF(kEntryPadding, kEntryPadding);
    ASSERT_TRUE(desktop.click(left + int(centre.x()), top + int(centre.y())));

    // The host hands the link to the running copy over the bus; its coordinator opens the
    // calendar window (960 by 740 points), and no second copy starts.
    std::optional<test::WindowId> calendar;
    EXPECT_TRUE(Desktop::waitUntil([&] { return (calendar = windowOf(app, "^Calendar & (notes|reminders)$")).has_value(); },
                                   15000))
        << app.errors() << host.errors();
    if (calendar) {
        const auto opened = desktop.geometry(*calendar);
        ASSERT_TRUE(opened);
        EXPECT_EQ(std::make_pair(opened->width, opened->height), std::make_pair(960, 740));
        EXPECT_TRUE(desktop.isViewable(*calendar));
    }
    EXPECT_TRUE(app.running()) << app.errors();
    EXPECT_TRUE(host.running()) << host.errors();
    Desktop::waitUntil([] { return false; }, 500);  // drawn
    desktop.screenshot(output("widget-host-calendar-after-click.png").string());
}

}  // namespace
}  // namespace qv
