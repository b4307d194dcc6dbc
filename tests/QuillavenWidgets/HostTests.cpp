/*
 * Tests the widget host and the pieces it joins: the placements file, one window per placed
 * widget, the gallery, the timeline and its reload time, reloads on a publish or a bus signal, and
 * clicks handed to the application. HostFixture builds the host's Options around a clock that
 * reads the fixture's own `now`, so a test moves time by assigning `f.now` and calling
 * `host.advance()`. Placements and the snapshot are written to disk before `host.start()`, which
 * reads both. Bus tests run on a private bus, where a fake application registers the application's
 * name to receive links.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusAbstractAdaptor>
#include <QImage>

#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "Platform/ApplicationBus.h"
#include "Platform/NativeWidgetPublisher.h"
#include "Platform/PrivateBus.h"
#include "Platform/WidgetReloadBus.h"
#include "QuillavenWidgets/ApplicationLink.h"
#include "QuillavenWidgets/EntryView.h"
#include "QuillavenWidgets/GalleryWindow.h"
#include "QuillavenWidgets/WidgetHost.h"
#include "QuillavenWidgets/WidgetWindow.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetsSupport.h"

using namespace qv;
using namespace qv::widgets;

namespace {

// Images land here for people to look at; saveImage creates the folder on demand.
const std::filesystem::path kOutput = QUILLAVEN_WIDGETS_OUTPUT;

struct HostFixture {
    test::TempHome home;
    // Mutable on purpose: the clock lambdas capture `this`, so a later assignment to `now` is what
    // the host sees on its next reading.
    Instant now = test::widgetDate();
    std::filesystem::path placements = home.config() / "QuillavenWidgets" / "placements-v1.json";

    // The default argument is a connection looked up by an empty name, which is not connected, so
    // the host runs with no bus at all; only the bus tests pass a real one.
    WidgetHost::Options options(QDBusConnection bus = QDBusConnection(QString())) {
        WidgetHost::Options o;
        auto clock = [this] { return now; };
        // The provider reads the snapshot file on each call and dates its entries with the same
        // clock as the host.
        o.provider = Provider(clock, [this] { return std::optional(home.snapshot()); });
        o.clock = clock;
        o.snapshotFile = home.snapshot();
        o.placementsFile = placements;
        o.bus = bus;
        o.appearance = [] { return Appearance{}; };
        return o;
    }

    // Must run before `host.start()`; the host reads the file only when it starts or when it adds
    // or removes a widget itself.
    void place(const std::vector<Placement>& widgets) {
        Placements p;
        p.widgets = widgets;
        p.save(placements);
    }
};

Placement placed(const char* id, WidgetKind kind, WidgetFamily family, int x, int y) {
    return Placement{id, kind, family, x, y};
}

// An ASSERT failure here ends only this helper; the test records the failure and goes on.
void saveImage(const QImage& image, const std::string& name) {
    std::filesystem::create_directories(kOutput);
    ASSERT_TRUE(image.save(QString::fromStdString((kOutput / (name + ".png")).string())));
}


}  // namespace

TEST(Placements, RoundTripAndRefuseBrokenFiles) {
    test::TempHome home;
    const auto file = home.config() / "QuillavenWidgets" / "placements-v1.json";
    // No file yet: load gives an empty optional rather than throwing.
    EXPECT_FALSE(Placements::load(file));
    Placements p;
    p.widgets = {placed("a", WidgetKind::rates, WidgetFamily::small, -20, 40),
                 placed("b", WidgetKind::calendar, WidgetFamily::large, 900, 10)};
    p.save(file);
    EXPECT_EQ(testsupport::modeOf(file), 0600u);
    EXPECT_EQ(Placements::load(file)->widgets, p.widgets);
    // With the two widgets "a" and "b" placed, the next id offered is "widget-3".
    EXPECT_EQ(p.newId(), "widget-3");

    // Each text breaks one rule: empty, truncated, not an object, an unknown version, no widgets,
    // a kind or family the reader does not accept, a fractional x, a y out of range, an empty id,
    // or an id used twice. Every one must throw.
    const char* broken[] = {
        "",
        "{\"version\":1",
        "[]",
        R"({"version":2,"widgets":[]})",
        R"({"version":1})",
        R"({"version":1,"widgets":[{"id":"a","kind":"QuillavenCalendar","family":"small","x":0,"y":0}]})",
        R"({"version":1,"widgets":[{"id":"a","kind":"Clock","family":"small","x":0,"y":0}]})",
        R"({"version":1,"widgets":[{"id":"a","kind":"QuillavenRates","family":"huge","x":0,"y":0}]})",
        R"({"version":1,"widgets":[{"id":"a","kind":"QuillavenRates","family":"small","x":0.5,"y":0}]})",
        R"({"version":1,"widgets":[{"id":"a","kind":"QuillavenRates","family":"small","x":0,"y":1e9}]})",
        R"({"version":1,"widgets":[{"id":"","kind":"QuillavenRates","family":"small","x":0,"y":0}]})",
        R"({"version":1,"widgets":[{"id":"a","kind":"QuillavenRates","family":"small","x":0,"y":0},
                                   {"id":"a","kind":"QuillavenRates","family":"large","x":0,"y":0}]})",
    };
    for (const char* text : broken) EXPECT_ANY_THROW(Placements::fromJson(text)) << text;
    // A well-formed file nested past the shared reader's limit is refused like any broken one.
    const std::string deep = R"({"version":1,"widgets":[],"x":)" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_THROW(Placements::fromJson(deep), DecodeError);
}

TEST(WidgetHost, ShowsOneFramelessWindowPerPlacedWidget) {
    HostFixture f;
    test::sampleSnapshot("en").save(f.home.snapshot());
    f.place({placed("r", WidgetKind::rates, WidgetFamily::medium, 100, 120),
             placed("c", WidgetKind::calendar, WidgetFamily::large, 500, 40)});
    WidgetHost host(f.options());
    ASSERT_TRUE(host.start());
    ASSERT_EQ(host.windows().size(), 2u);
    // Medium is 338 by 158 and large 338 by 354, each window placed at its placement's x and y.
    EXPECT_EQ(host.windows()[0]->geometry(), QRect(100, 120, 338, 158));
    EXPECT_EQ(host.windows()[1]->geometry(), QRect(500, 40, 338, 354));
    for (const auto& w : host.windows()) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->flags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w->flags() & Qt::WindowStaysOnBottomHint);
        ASSERT_TRUE(w->entry());
        // The sample snapshot carries six rates, and every window gets the same entry.
        EXPECT_EQ(w->entry()->snapshot.rates.size(), 6u);
    }
    EXPECT_FALSE(host.gallery()) << "the gallery opens by itself only while nothing is placed";
}

TEST(WidgetHost, DamagedPlacementsShowTheGalleryAndStayUntilAWidgetIsPlaced) {
    HostFixture f;
    std::filesystem::create_directories(f.placements.parent_path());
    testsupport::spill(f.placements, "{\"version\":1,\"widgets\":[");
    WidgetHost host(f.options());
    ASSERT_TRUE(host.start());
    EXPECT_TRUE(host.placementsDamaged());
    EXPECT_TRUE(host.windows().empty());
    ASSERT_TRUE(host.gallery());
    EXPECT_TRUE(host.gallery()->isVisible());
    // The damaged file stays as it was until the user places a widget; then it is replaced by a
    // valid one holding just that widget.
    EXPECT_EQ(testsupport::slurp(f.placements), "{\"version\":1,\"widgets\":[");

    host.addWidget(WidgetKind::calendar, WidgetFamily::medium);
    ASSERT_EQ(host.windows().size(), 1u);
    const auto saved = Placements::load(f.placements);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->widgets.size(), 1u);
    EXPECT_EQ(saved->widgets[0].kind, WidgetKind::calendar);
    EXPECT_FALSE(std::filesystem::exists(f.home.snapshot())) << "the host never writes the snapshot";
}

TEST(WidgetHost, GalleryAddsAndRemovesWidgets) {
    HostFixture f;
    WidgetHost host(f.options());
    ASSERT_TRUE(host.start());
    GalleryWindow* gallery = host.gallery();
    ASSERT_TRUE(gallery);
    const auto& items = gallery->model().items;
    // Nothing placed, so the gallery opens at start with five items and no remove target.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_TRUE(gallery->model().removeTarget.empty());
    EXPECT_FALSE(gallery->model().removeButton);
    for (const auto& item : items) EXPECT_EQ(item.frame.size(), familySize(item.family));

    emit gallery->addRequested(int(WidgetKind::rates), int(WidgetFamily::small));
    emit gallery->addRequested(int(WidgetKind::rates), int(WidgetFamily::small));
    ASSERT_EQ(host.windows().size(), 2u);
    // Two requests for the same kind and family must still land in places that do not overlap.
    EXPECT_FALSE(host.windows()[0]->geometry().intersects(host.windows()[1]->geometry())) << "placed apart";
    EXPECT_EQ(Placements::load(f.placements)->widgets.size(), 2u);

    const QString id = QString::fromStdString(host.windows()[0]->placement().id);
    // Asking to edit a placed window makes it the gallery's remove target and shows the remove
    // button; removing then drops both the window and its placement.
    emit host.windows()[0]->editRequested(id);
    EXPECT_EQ(gallery->model().removeTarget, id.toStdString());
    EXPECT_TRUE(gallery->model().removeButton);
    emit gallery->removeRequested(id);
    ASSERT_EQ(host.windows().size(), 1u);
    EXPECT_EQ(Placements::load(f.placements)->widgets.size(), 1u);
}

TEST(WidgetHost, FollowsTheTimelineAndItsReloadTime) {
    HostFixture f;
    WidgetSnapshot s = test::sampleSnapshot("en", 1);
    // The rate was observed 60 s before `now`, so with 120 s of freshness it turns stale 61 s
    // later; that change is the next timeline entry, and the host wakes about 61000 ms ahead.
    s.rates.begin()->second.staleAfterSeconds = 120;  // observed 60 s ago: stale 61 s from now
    s.save(f.home.snapshot());
    f.place({placed("r", WidgetKind::rates, WidgetFamily::small, 0, 0)});
    WidgetHost host(f.options());
    ASSERT_TRUE(host.start());
    ASSERT_EQ(host.timeline().size(), 3u);
    EXPECT_EQ(host.currentEntry()->date, f.now);
    EXPECT_NEAR(host.nextWake(), 61000, 1000);

    const Instant start = f.now;
    f.now = start + 61;
    host.advance();
    EXPECT_EQ(host.currentEntry()->date, start + 61);
    // Pointer equality: the window shows the host's current entry object, not a copy of it.
    EXPECT_EQ(host.windows()[0]->entry(), host.currentEntry().get());
    // From start + 61 the next wake is the reload at start + 300, that is 239 s or 239000 ms away.
    EXPECT_NEAR(host.nextWake(), 239000, 1000) << "then the reload time, five minutes after the start";

    f.now = start + 300;
    host.advance();
    // Reaching the reload time loads again and sets the next reload five minutes on, at start +
    // 600.
    EXPECT_EQ(host.reloadAt(), start + 600);
    EXPECT_EQ(host.currentEntry()->date, start + 300);
}

TEST(WidgetHost, ReloadsWithinASecondOfAPublishWithoutABus) {
    HostFixture f;
    test::sampleSnapshot("en", 2).save(f.home.snapshot());
    f.place({placed("r", WidgetKind::rates, WidgetFamily::medium, 0, 0)});
    WidgetHost host(f.options());
    ASSERT_TRUE(host.start());
    ASSERT_EQ(host.currentEntry()->snapshot.rates.size(), 2u);

    // No bus here: the publisher's write must reach the host through its watch on the snapshot
    // folder, the rate count going from 2 to 5 within a second.
    NativeWidgetPublisher publisher(f.home.snapshot(), [] {});
    ASSERT_TRUE(publisher.publish(test::sampleSnapshot("en", 5), true));
    EXPECT_TRUE(test::waitFor([&] { return host.currentEntry()->snapshot.rates.size() == 5; }, 1000))
        << "the folder watch sees the atomic rename";
}

TEST(WidgetHost, ReloadsOnTheApplicationsSignalAndHandsClicksOver) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.running());
    HostFixture f;
    test::sampleSnapshot("en", 2).save(f.home.snapshot());
    f.place({placed("c", WidgetKind::calendar, WidgetFamily::large, 0, 0)});
    const QDBusConnection hostBus(bus.connect("host"));
    int starts = 0;
    WidgetHost::Options options = f.options(hostBus);
    // Counts starts instead of launching anything; returning true tells the link a start is under
    // way.
    options.startApplication = [&] { return ++starts, true; };
    WidgetHost host(std::move(options));
    ASSERT_TRUE(host.start());

    // A second host on the same bus steps aside.
    WidgetHost second(f.options(QDBusConnection(bus.connect("second"))));
    // The first host holds the bus, so a second one on the same bus refuses to start.
    EXPECT_FALSE(second.start());

    // The application's reload signal.
    int reloads = 0;
    QObject::connect(&host, &WidgetHost::reloaded, [&] { ++reloads; });
    ASSERT_TRUE(WidgetReloadSender(bus.connect("app-signal")).reload());
    EXPECT_TRUE(test::waitFor([&] { return reloads >= 1; }, 2000));

    // A click on a day cell while the application is not running starts it, then hands the
    // link over once its name appears.
    WidgetWindow& window = *host.windows()[0];
    // Tomorrow, 86400 s after the fixture's `now`, whose cell must be somewhere in the large
    // calendar.
    const Instant day = f.now + 86400;
    QString dayLink;
    // Scans the right part of the 338 by 354 face in 4-point steps until some point's link is
    // tomorrow's calendar link.
    for (double y = 20; y < 354 && dayLink.isEmpty(); y += 4)
        for (double x = 170; x < 338 && dayLink.isEmpty(); x += 4) {
            const std::string link = window.linkAt({x, y});
            if (link == NativeWidgetLinks::calendar(day)) dayLink = QString::fromStdString(link);
        }
    ASSERT_FALSE(dayLink.isEmpty()) << "tomorrow's cell is in the grid";
    emit window.linkActivated(dayLink);
    EXPECT_EQ(starts, 1);
    // The application is not yet on the bus, so the link waits, queued, after one start request.
    EXPECT_EQ(host.applicationLink()->waiting(), 1);

    test::FakeApplication app;
    QDBusConnection appBus(bus.connect("app"));
    ASSERT_TRUE(appBus.registerObject(applicationBus::objectPath, &app, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(appBus.registerService(applicationBus::serviceName));
    // Once the fake application takes the application's bus name, the waiting link is delivered,
    // exactly once.
    EXPECT_TRUE(test::waitFor([&] { return app.received.size() == 1; }, 3000));
    EXPECT_EQ(app.received, QStringList{dayLink});

    // Running: straight over, no new start.
    emit window.linkActivated(QStringLiteral("quillaven://show"));
    EXPECT_TRUE(test::waitFor([&] { return app.received.size() == 2; }, 3000));
    // With the application now present, the second link goes over directly and no further start is
    // asked for.
    EXPECT_EQ(starts, 1);
}

TEST(WidgetHost, ClickWhenTheApplicationIsNotInstalledDropsTheLink) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.running());
    // A starter that returns false stands for an application that cannot be started: the link is
    // dropped at once, announced through `dropped`, and nothing is left waiting.
    ApplicationLink link(QDBusConnection(bus.connect("host")), [] { return false; });
    QStringList dropped;
    QObject::connect(&link, &ApplicationLink::dropped, [&](const QStringList& l) { dropped += l; });
    link.open(QStringLiteral("quillaven://show"));
    EXPECT_EQ(dropped, QStringList{QStringLiteral("quillaven://show")});
    EXPECT_EQ(link.waiting(), 0);
}

TEST(WidgetWindow, LinksUnderThePointer) {
    HostFixture f;
    const WidgetSnapshot snapshot = test::sampleSnapshot("en", 2);
    auto entry = std::make_shared<const WidgetEntry>(WidgetEntry{f.now, snapshot, false, false});
    WidgetWindow rates(placed("r", WidgetKind::rates, WidgetFamily::medium, 0, 0));
    rates.setEntry(entry, Appearance{});
    // The window's padding still links somewhere: the rates widget opens the application itself.
    EXPECT_EQ(rates.linkAt({2, 2}), "quillaven://show") << "the padding";
    bool card = false;
    // Scans the card row at y = 60 for a point linking to one of the two sample rates' histories.
    for (double x = 20; x < 320 && !card; x += 10)
        card = rates.linkAt({x, 60}) == NativeWidgetLinks::rate("usd-irt") ||
               rates.linkAt({x, 60}) == NativeWidgetLinks::rate("eur-irt");
    EXPECT_TRUE(card) << "a card opens its history";

    WidgetWindow calendar(placed("c", WidgetKind::calendar, WidgetFamily::medium, 0, 0));
    calendar.setEntry(entry, Appearance{});
    // In the calendar, a click on the padding opens today's calendar.
    EXPECT_EQ(calendar.linkAt({2, 2}), NativeWidgetLinks::calendar(f.now));
}

// Written for people to look at: build/tests/QuillavenWidgets/widgets/*.png.
TEST(WidgetHostImages, WidgetsAndGalleryInBothLanguagesAndAppearances) {
    for (const char* language : {"fa", "en"})
        for (bool dark : {false, true}) {
            // Four runs: each of two languages, in light and in dark.
            SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light"));
            HostFixture f;
            WidgetSnapshot s = test::sampleSnapshot(language);
            // A reminder dated today at 16:00, so the calendar images show one.
            s.reminders.push_back(WidgetReminder());
            s.reminders.back().id = "n1";
            s.reminders.back().date = IranianCalendar::key(f.now);
            s.reminders.back().title = language == std::string("fa") ? "تماس با بانک" : "Call the bank";
            s.reminders.back().hour = 16;
            s.save(f.home.snapshot());
            Appearance appearance;
            appearance.dark = dark;
            const std::string suffix = std::string("-") + language + (dark ? "-dark" : "-light");
            const Provider provider = f.options().provider;
            const WidgetEntry entry = provider.entry();
            saveImage(entryImage(WidgetKind::rates, WidgetFamily::medium, entry, appearance), "host-rates-medium" + suffix);
            saveImage(entryImage(WidgetKind::calendar, WidgetFamily::large, entry, appearance),
                      "host-calendar-large" + suffix);
            GalleryWindow gallery;
            // Dark runs name "widget-1" as the remove target, so those gallery images carry the
            // remove button and a "-remove" suffix.
            gallery.present(provider.snapshot(true), appearance, dark ? "widget-1" : "");
            const QImage image = gallery.image(1);
            // The rendered image must be exactly the size the gallery's model lays out.
            EXPECT_EQ(image.size(), gallery.model().size.toSize());
            saveImage(image, "gallery" + suffix + (dark ? "-remove" : ""));
        }
}

