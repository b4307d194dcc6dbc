/*
 * Runs the widget host program as a child process on the test desktop, with a temporary home
 * holding a published snapshot and a placements file. The test checks that the host shows two
 * widget windows at the saved positions and sizes, kept below other windows, with their rounded
 * corners showing the desktop. It then publishes again and waits for the rates widget's pixels to
 * change. Finally it clicks a calendar cell and the rates footer, and checks that the links reach
 * a fake application on the session bus. The first click starts the application through its
 * desktop entry, because nothing owns the bus name yet.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QDBusConnection>
#include <QImage>
#include <QProcess>

#include "Desktop/Desktop.h"
#include "NativeWidgetsUI/Calendar/NativeCalendarModel.h"
#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "Platform/ApplicationBus.h"
#include "Platform/NativeWidgetPublisher.h"
#include "Platform/WidgetReloadBus.h"
#include "QuillavenWidgets/Placements.h"
#include "QuillavenWidgets/WidgetsSupport.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/IranianCalendar.h"

using namespace qv;
using namespace qv::widgets;

namespace {

const std::filesystem::path kOutput = QUILLAVEN_WIDGETS_OUTPUT;


// The application's snapshot now: fresh quotes that stay fresh for the test's length.
WidgetSnapshot liveSnapshot(double priceFactor) {
    // All rates are stamped as observed now with an hour's freshness, so none goes stale while the
    // test runs.
    WidgetSnapshot s = test::sampleSnapshot("en");
    const Instant now = qv::now();
    s.updatedAt = now;
    for (auto& [id, rate] : s.rates) {
        rate.observedAt = iso8601::format(now);
        rate.staleAfterSeconds = 3600;
        // Each price is scaled by priceFactor; with 1.5 a price of 100 becomes 150, so the second
        // publish changes the drawn numbers.
        rate.price = *rate.price * priceFactor;
    }
    WidgetReminder r;
    r.id = "n1";
    // The reminder is keyed to today's calendar date, so it belongs to the current day in the
    // calendar widget.
    r.date = IranianCalendar::key(now);
    r.title = "Call the bank";
    r.color = "teal";
    r.hour = 16;
    s.reminders.push_back(r);
    return s;
}

QImage shot(const test::Desktop& desktop, test::WindowId window, const std::string& name) {
    std::filesystem::create_directories(kOutput);
    const std::string path = (kOutput / (name + ".png")).string();
    // A failed screenshot gives a null image, which is why callers test isNull.
    if (!desktop.screenshot(window, path)) return {};
    return QImage(QString::fromStdString(path));
}

// Stops the host even when an ASSERT leaves the test early: terminate, wait up to 5 s, then kill
// and wait 2 s more.
struct RunningHost {
    QProcess process;
    ~RunningHost() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(2000);
    }
};

}  // namespace

TEST(HostOnDesktop, ShowsTheApplicationsSnapshotFollowsAPublishAndHandsClicksOver) {
    test::Desktop& desktop = *test::Desktop::current();
    test::TempHome home;

    // The application publishes (forced, as after a notes write) through its own publisher.
    NativeWidgetPublisher publisher(home.snapshot(), [] { WidgetReloadSender().reload(); });
    ASSERT_TRUE(publisher.publish(liveSnapshot(1), true));
    Placements placements;
    // Each placement gives id, kind, family and x, y; the window geometry checks below expect
    // exactly these positions.
    placements.widgets = {{"rates", WidgetKind::rates, WidgetFamily::medium, 40, 60},
                          {"calendar", WidgetKind::calendar, WidgetFamily::large, 420, 60}};
    placements.save(home.config() / "QuillavenWidgets" / "placements-v1.json");
    // How the host starts the application when it is not running: its link-handler entry.
    const auto started = home.home() / "application-started";
    {
        std::filesystem::create_directories(home.data() / "applications");
        // The entry's Exec touches the `started` file, so that file's existence proves the host
        // launched the application through the entry; %u passes the link.
        testsupport::spill(home.data() / "applications" / applicationBus::linkHandlerEntry,
                           "[Desktop Entry]\nType=Application\nName=Quillaven\nExec=/bin/sh -c \"touch '" +
                               started.string() + "'\" %u\n");
    }

    RunningHost host;
    QProcessEnvironment env = home.environment();
    // The desktop's variables are inserted after the home's, so they win on any shared name; each
    // entry is split at its first '='.
    for (const auto& entry : desktop.environment()) {
        const auto eq = entry.find('=');
        env.insert(QString::fromStdString(entry.substr(0, eq)), QString::fromStdString(entry.substr(eq + 1)));
    }
    host.process.setProcessEnvironment(env);
    host.process.setProcessChannelMode(QProcess::ForwardedChannels);
    host.process.start(QUILLAVEN_WIDGETS_PROGRAM, {});
    ASSERT_TRUE(host.process.waitForStarted(10000));

    std::vector<test::WindowId> rates, calendar;
    // Windows are matched by exact title and the wait lasts until there is exactly one of each and
    // both are viewable, up to 15 s.
    ASSERT_TRUE(test::Desktop::waitUntil([&] {
        rates = desktop.findWindows("^Quillaven · Quillaven$");
        calendar = desktop.findWindows("^تقویم و یادآوری‌ها · Calendar$");
        return rates.size() == 1 && calendar.size() == 1 && desktop.isViewable(rates[0]) &&
               desktop.isViewable(calendar[0]);
    }, 15000));
    const auto ratesFrame = desktop.geometry(rates[0]);
    const auto calendarFrame = desktop.geometry(calendar[0]);
    ASSERT_TRUE(ratesFrame && calendarFrame);
    // x and y come from the placements; 338×158 and 338×354 are the frame sizes the window manager
    // reports for the medium and large families.
    EXPECT_EQ(std::make_tuple(ratesFrame->x, ratesFrame->y, ratesFrame->width, ratesFrame->height),
              std::make_tuple(40, 60, 338, 158));
    EXPECT_EQ(std::make_tuple(calendarFrame->x, calendarFrame->y, calendarFrame->width, calendarFrame->height),
              std::make_tuple(420, 60, 338, 354));
    EXPECT_TRUE(desktop.hasState(rates[0], "_NET_WM_STATE_BELOW"));
    // A predicate that never holds makes this a fixed 500 ms pause for the first paint.
    test::Desktop::waitUntil([] { return false; }, 500);  // drawn
    const QImage before = shot(desktop, rates[0], "desktop-rates-medium");
    shot(desktop, calendar[0], "desktop-calendar-large");
    ASSERT_FALSE(before.isNull());

    // No compositor runs: the widgets' rounded corners show the desktop, not a square plate.
    {
        const std::string path = (kOutput / "desktop-widgets-corners.png").string();
        ASSERT_TRUE(desktop.screenshot(path));
        const QImage screen(QString::fromStdString(path));
        ASSERT_FALSE(screen.isNull());
        // The bottom-left pixel, two in from each edge, is read as the bare desktop colour, since
        // no widget is placed there.
        const QColor desktopColour = screen.pixelColor(2, screen.height() - 2);
        for (const auto& frame : {*ratesFrame, *calendarFrame}) {
            const QRect f(frame.x, frame.y, frame.width, frame.height);
            // Each corner pixel, one pixel inside the frame, must show the desktop; the pixel just
            // below the middle of the top edge must not, which proves the window paints there.
            for (const QPoint p : {f.topLeft() + QPoint(1, 1), f.topRight() + QPoint(-1, 1),
                                   f.bottomLeft() + QPoint(1, -1), f.bottomRight() + QPoint(-1, -1)})
                EXPECT_EQ(screen.pixelColor(p), desktopColour) << "corner pixel " << p.x() << "," << p.y();
            EXPECT_NE(screen.pixelColor(QPoint(f.center().x(), f.top() + 1)), desktopColour);
        }
    }

    // A forced publish shows at once (well within a second on an idle machine; the bound is
    // generous for a loaded one, and still far below the timeline's five-minute reload).
    ASSERT_TRUE(publisher.publish(liveSnapshot(1.5), true));
    QImage after;
    const bool changed = test::Desktop::waitUntil([&] {
        after = shot(desktop, rates[0], "desktop-rates-medium-published");
        // Screenshots are retaken until one differs from the first, for up to 15 s.
        return !after.isNull() && after != before;
    }, 15000);
    EXPECT_TRUE(changed) << "the widget did not follow the forced publish";

    // A click on tomorrow's cell while the application is not running starts it through its
    // desktop entry; the link waits for its bus name and is handed over.
    const WidgetSnapshot snapshot = liveSnapshot(1.5);
    const Instant today = qv::now();
    // The calendar model is rebuilt from the same snapshot at 310×326 to learn where the host
    // draws each day cell.
    const NativeCalendarModel model = NativeCalendarModel::make(snapshot, {today, true, false}, QSizeF(310, 326));
    const NativeCalendarModel::Day* target = nullptr;
    for (const auto& day : model.days)
        if (!day.today && !day.outside && !target) target = &day;
    ASSERT_TRUE(target);
    // The cell centre is shifted by 14 pixels on each axis to give the click point within the
    // calendar window.
    const QPointF centre = target->frame.center() + QPointF(14, 14);
    ASSERT_TRUE(desktop.click(calendarFrame->x + int(centre.x()), calendarFrame->y + int(centre.y())));
    EXPECT_TRUE(test::Desktop::waitUntil([&] { return std::filesystem::exists(started); }, 5000))
        << "the application was started from its desktop entry";

    // The fake application registers only after the click, so the host must hold the link until
    // the bus name appears.
    test::FakeApplication app;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerObject(applicationBus::objectPath, &app, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(applicationBus::serviceName));
    EXPECT_TRUE(test::Desktop::waitUntil([&] { return !app.received.isEmpty(); }, 5000));
    EXPECT_EQ(app.received, QStringList{QString::fromStdString(NativeWidgetLinks::calendar(target->date))});

    // Running now: a click on the rates widget's footer goes straight over.
    app.received.clear();
    // 169 is half the 338-pixel width and 150 is 8 pixels above the bottom of the 158-pixel frame,
    // which is where the footer lies.
    ASSERT_TRUE(desktop.click(ratesFrame->x + 169, ratesFrame->y + 150));
    EXPECT_TRUE(test::Desktop::waitUntil([&] { return !app.received.isEmpty(); }, 5000));
    EXPECT_EQ(app.received, QStringList{QStringLiteral("quillaven://show")});
    bus.unregisterService(applicationBus::serviceName);
    bus.unregisterObject(applicationBus::objectPath);
    // The host must leave no placements file next to the snapshot.
    EXPECT_FALSE(std::filesystem::exists(home.snapshot().parent_path() / "placements-v1.json"));
}

