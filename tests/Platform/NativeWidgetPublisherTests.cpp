/*
 * Checks how NativeWidgetPublisher decides when to write the widget snapshot file and fire its
 * reload callback. It uses a rig whose writer records the offset of each write and whose reload
 * callback records the offset of the publish that caused it. An unforced publish needs a pending
 * mark and at least thirty seconds since the last write. A forced publish goes at once, a failed
 * write leaves pending and lastWrite as they were, and a clock set back writes at once. The last
 * tests write a real snapshot into a temporary folder and send the reload signal over a private
 * D-Bus daemon to a listening object.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Platform/NativeWidgetPublisher.h"
#include "Platform/PrivateBus.h"
#include "Platform/WidgetReloadBus.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {
namespace {

// A fixed base instant; every test time is an offset in seconds from it, so the rig can record
// plain doubles and compare them.
const Instant t0 = Instant::fromUnix(1'750'000'000.0);

// A publisher over a fake writer that records the moments written and reloaded.
struct Rig {
    std::vector<double> writes;
    std::vector<double> reloads;
    bool failWrites = false;
    // The reload callback reads `last`, which the rig's publish sets before calling into the
    // publisher, so each reload is recorded under the offset of the publish that caused it. `last`
    // is declared after `publisher`, but it is only read once publish runs, when both members are
    // constructed.
    NativeWidgetPublisher publisher{std::filesystem::path("/snapshot.json"), [this] { reloads.push_back(last); }};
    double last = 0;

    bool publish(double offset, bool force) {
        last = offset;
        return publisher.publish(
            t0 + offset,
            [&](const std::filesystem::path& p) {
                EXPECT_EQ(p, "/snapshot.json");
                // Throwing from the writer is how a failed write is simulated; the tests expect
                // publish to return false, with no write recorded and no reload.
                if (failWrites) throw posixError(28, "disk full");
                writes.push_back(offset);
            },
            force);
    }
};

TEST(NativeWidgetPublisherTest, UnforcedWritesNeedAPendingChangeAndThirtySeconds) {
    Rig r;
    EXPECT_FALSE(r.publish(0, false));  // nothing pending
    r.publisher.markPending();
    EXPECT_TRUE(r.publish(0, false));   // the first write: the last one is in the distant past
    EXPECT_FALSE(r.publisher.pending());
    EXPECT_FALSE(r.publish(1, false));  // not pending any more
    r.publisher.markPending();
    // 29.9 s after the write at 0 is just under the spacing, so the change stays pending; at 30
    // the spacing is met exactly, so the bound is inclusive.
    EXPECT_FALSE(r.publish(29.9, false));
    EXPECT_TRUE(r.publisher.pending());
    EXPECT_TRUE(r.publish(30, false));
    EXPECT_EQ(r.writes, (std::vector<double>{0, 30}));
    EXPECT_EQ(r.reloads, (std::vector<double>{0, 30}));
    EXPECT_EQ(r.publisher.lastWrite(), t0 + 30);
}

TEST(NativeWidgetPublisherTest, ForcedWritesAndReloadsAtOnce) {
    Rig r;
    EXPECT_TRUE(r.publish(0, true));
    EXPECT_TRUE(r.publish(1, true));  // forced: no spacing, not even pending
    r.publisher.markPending();
    // Offset 2 is only 1 s after the forced write at 1, so an unforced publish waits even though a
    // change is pending.
    EXPECT_FALSE(r.publish(2, false));
    EXPECT_TRUE(r.publisher.pending());
    EXPECT_TRUE(r.publish(3, true));
    EXPECT_FALSE(r.publisher.pending());
    EXPECT_EQ(r.writes, (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(r.reloads, (std::vector<double>{0, 1, 3}));
}

TEST(NativeWidgetPublisherTest, ReloadsKeepTheirOwnSpacingAfterForcedWrites) {
    Rig r;
    r.publish(0, true);
    r.publisher.markPending();
    r.publish(30, false);  // written and reloaded
    r.publish(45, true);   // forced: reload at 45
    r.publisher.markPending();
    EXPECT_TRUE(r.publish(75, false));  // 30 s after the write at 45
    r.publisher.markPending();
    EXPECT_TRUE(r.publish(105, false));
    EXPECT_EQ(r.writes, (std::vector<double>{0, 30, 45, 75, 105}));
    EXPECT_EQ(r.reloads, (std::vector<double>{0, 30, 45, 75, 105}));

    // A second rig makes an unforced write at 40, off the 30 s grid, and then a forced one at 50;
    // the next unforced write counts from 50 and not from 40.
    Rig s;
    s.publish(0, true);
    s.publisher.markPending();
    s.publish(40, false);  // reload at 40
    s.publish(50, true);   // forced reload at 50
    s.publisher.markPending();
    s.publish(80, false);  // write 30 s after 50; reload 30 s after 50 too
    EXPECT_EQ(s.reloads, (std::vector<double>{0, 40, 50, 80}));
}

TEST(NativeWidgetPublisherTest, AClockSetBackWritesAndReloadsAtOnce) {
    Rig r;
    r.publish(100, true);
    r.publisher.markPending();
    // An instant earlier than the last write is taken as the clock having gone back, not as too
    // soon: the write happens and lastWrite moves back to it.
    EXPECT_TRUE(r.publish(-3600, false));
    EXPECT_EQ(r.publisher.lastWrite(), t0 - 3600);
    EXPECT_EQ(r.reloads.back(), -3600);
    r.publisher.markPending();
    EXPECT_FALSE(r.publish(-3590, false));  // the spacing counts from the new time
    // -3570 is exactly 30 s after the moved-back write at -3600, so the still-pending change goes
    // out.
    EXPECT_TRUE(r.publish(-3570, false));
}

TEST(NativeWidgetPublisherTest, AFailedWriteChangesNothing) {
    Rig r;
    r.publisher.markPending();
    r.failWrites = true;
    EXPECT_FALSE(r.publish(0, false));
    EXPECT_FALSE(r.publish(1, true));
    EXPECT_TRUE(r.publisher.pending());
    // distantPast is the lastWrite of a publisher that has never written, which is why a first
    // unforced publish with a pending change is never held back by the spacing.
    EXPECT_EQ(r.publisher.lastWrite(), distantPast);
    EXPECT_TRUE(r.reloads.empty());
    r.failWrites = false;
    // Once writes succeed again, the change left pending by the failures goes out unforced,
    // because no write has ever been recorded.
    EXPECT_TRUE(r.publish(2, false));
}

TEST(NativeWidgetPublisherTest, WithoutAFileNothingHappens) {
    int reloads = 0, writes = 0;
    // With no file path, publish returns false whether forced or not, and calls neither the writer
    // nor the reload callback.
    NativeWidgetPublisher publisher(std::nullopt, [&] { ++reloads; });
    publisher.markPending();
    EXPECT_FALSE(publisher.publish(t0, [&](const std::filesystem::path&) { ++writes; }, true));
    EXPECT_FALSE(publisher.publish(t0, [&](const std::filesystem::path&) { ++writes; }, false));
    EXPECT_EQ(reloads + writes, 0);
}

TEST(NativeWidgetPublisherTest, PublishesAnySnapshotWithItsTimeAndSave) {
    // A local type with only updatedAt and a save method; it shows that publish accepts any
    // snapshot-shaped value, takes its time from updatedAt, and calls save with the publisher's
    // path.
    struct Snapshot {
        Instant updatedAt;
        std::vector<std::string>* saved;
        void save(const std::filesystem::path& p) const { saved->push_back(p.string()); }
    };
    std::vector<std::string> saved;
    // An empty reload callback is given here, and the publish still reports success.
    NativeWidgetPublisher publisher(std::filesystem::path("/w.json"), {});
    EXPECT_TRUE(publisher.publish(Snapshot{t0, &saved}, true));
    EXPECT_EQ(saved, std::vector<std::string>{"/w.json"});
    EXPECT_EQ(publisher.lastWrite(), t0);
}

TEST(NativeWidgetPublisherTest, WritesTheWidgetSnapshotFile) {
    QTemporaryDir dir;
    // The nested folder does not exist in the fresh temporary folder, so the publish must leave it
    // created for load to read the file back.
    const auto file = std::filesystem::path(dir.path().toStdString()) / "QuillavenWidgets" / "widget-snapshot-v1.json";
    int reloads = 0;
    NativeWidgetPublisher publisher(file, [&] { ++reloads; });
    WidgetSnapshot snapshot = WidgetSnapshot::galleryPreview(Preferences{}, t0);
    EXPECT_TRUE(publisher.publish(snapshot, true));
    EXPECT_EQ(WidgetSnapshot::load(file).toJson(), snapshot.toJson());
    EXPECT_EQ(reloads, 1);

    // 31 s after the first write is past the spacing, and the publish time comes from updatedAt,
    // so the pending change is written unforced; clearing the rates makes the new content differ
    // from the old.
    snapshot.updatedAt = t0 + 31;
    snapshot.rates.clear();
    publisher.markPending();
    EXPECT_TRUE(publisher.publish(snapshot, false));
    EXPECT_EQ(WidgetSnapshot::load(file).updatedAt, t0 + 31);
}

// A slot target for the reload signal; count holds how many signals have arrived.
class ReloadListener : public QObject {
    Q_OBJECT
public:
    int count = 0;
public slots:
    void reload() { ++count; }
};

TEST(WidgetReloadBusTest, TheReloadSignalReachesAListener) {
    test::PrivateBus bus;
    // The test is skipped, not failed, on machines where dbus-daemon cannot be started.
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon could not be started";
    const QString widgetSide = bus.connect("widgets");
    ReloadListener listener;
    // An empty service name accepts the signal from any sender on the private bus.
    ASSERT_TRUE(QDBusConnection(widgetSide)
                    .connect(QString(), QString::fromLatin1(widgetReloadBus::objectPath),
                             QString::fromLatin1(widgetReloadBus::interfaceName),
                             QString::fromLatin1(widgetReloadBus::reloadSignal), &listener, SLOT(reload())));
    WidgetReloadSender sender(bus.connect("app"));
    EXPECT_TRUE(sender.reload());
    ASSERT_TRUE(test::waitFor([&] { return listener.count == 1; }));

    // A connection name that was never opened makes reload return false.
    EXPECT_FALSE(WidgetReloadSender(QStringLiteral("no-such-connection")).reload());
}

}  // namespace
}  // namespace qv

#include "NativeWidgetPublisherTests.moc"
