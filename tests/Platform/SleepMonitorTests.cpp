/*
 * Tests LogindSleepMonitor against a fake logind manager on a private D-Bus daemon. The monitor
 * takes a sleep delay lock through Inhibit, announces aboutToSleep and releases the lock when
 * PrepareForSleep(true) arrives, and takes a new lock on wake. For each Inhibit the fake hands out
 * the write end of a pipe and keeps the read end, so it can tell when every copy of the handed end
 * has been closed. Further tests cover signals from non-owners, logind restarting under a new
 * name, the absence of logind or of a bus, and the fake monitor.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/Fakes/FakeSleepMonitor.h"
#include "Platform/PrivateBus.h"
#include "Platform/SleepMonitor.h"

namespace qv {
namespace {

// logind's manager object, enough of it for sleep: the delay lock and the signal.
class FakeLogin1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // The four Inhibit arguments of each call, in order: what, who, why and mode.
    std::vector<QStringList> inhibits;
    std::vector<int> lockEnds;  // our ends of the handed-out locks
    ~FakeLogin1() override {
        for (int fd : lockEnds) ::close(fd);
    }
    // Whether every holder of the last lock has let go of it.
    bool lastLockReleased() const {
        // No lock handed out yet counts as not released.
        if (lockEnds.empty()) return false;
        pollfd p{lockEnds.back(), 0, 0};
        // A zero timeout makes poll only check; POLLHUP on the read end means every write end has
        // been closed.
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode) {
        inhibits.push_back({what, who, why, mode});
        int ends[2];
        // If the pipe cannot be made, an invalid descriptor is returned and nothing is kept.
        if (::pipe(ends) != 0) return {};
        lockEnds.push_back(ends[0]);
        QDBusUnixFileDescriptor handed(ends[1]);  // keeps its own copy
        ::close(ends[1]);
        return handed;
    }
};

// Sends PrepareForSleep from whichever connection is given, with true for going to sleep and false
// for waking.
void prepareForSleep(const QString& connection, bool start) {
    auto m = QDBusMessage::createSignal(QString::fromLatin1(LogindSleepMonitor::objectPath),
                                        QString::fromLatin1(LogindSleepMonitor::interfaceName),
                                        QStringLiteral("PrepareForSleep"));
    m << start;
    QDBusConnection(connection).send(m);
}

class SleepOnBus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.running()) GTEST_SKIP() << "dbus-daemon could not be started";
        logindConnection = bus.connect("logind");
        QDBusConnection c(logindConnection);
        ASSERT_TRUE(c.registerObject(QString::fromLatin1(LogindSleepMonitor::objectPath), &logind,
                                     QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(c.registerService(QString::fromLatin1(LogindSleepMonitor::serviceName)));
        monitor = std::make_unique<LogindSleepMonitor>(bus.connect("app"));
        QObject::connect(monitor.get(), &SleepMonitor::aboutToSleep, [this] {
            // Records whether the lock was still held when aboutToSleep ran, which shows the
            // handler runs before the lock is let go.
            events.push_back(monitor->holdingDelayLock() ? "sleep (locked)" : "sleep");
        });
        QObject::connect(monitor.get(), &SleepMonitor::woke, [this] { events.push_back("wake"); });
    }

    test::PrivateBus bus;
    QString logindConnection;
    // logind is declared after bus and before monitor, so the monitor is destroyed first and the
    // bus last.
    FakeLogin1 logind;
    std::unique_ptr<LogindSleepMonitor> monitor;
    std::vector<std::string> events;
};

TEST_F(SleepOnBus, SleepWaitsForUsAndWakeTakesANewLock) {
    monitor->start();
    EXPECT_TRUE(monitor->listening());
    // The lock is taken asynchronously after start, so the test waits for it.
    ASSERT_TRUE(test::waitFor([&] { return monitor->holdingDelayLock(); }));
    ASSERT_EQ(logind.inhibits.size(), 1u);
    // Of the request, only what and mode are checked.
    EXPECT_EQ(logind.inhibits[0].at(0), "sleep");
    EXPECT_EQ(logind.inhibits[0].at(3), "delay");

    prepareForSleep(logindConnection, true);
    ASSERT_TRUE(test::waitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], "sleep (locked)");  // handled while the system still waited
    EXPECT_FALSE(monitor->holdingDelayLock());
    EXPECT_TRUE(test::waitFor([&] { return logind.lastLockReleased(); }));

    prepareForSleep(logindConnection, false);
    ASSERT_TRUE(test::waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1], "wake");
    // Waking takes a second lock, which shows up as a second Inhibit call.
    ASSERT_TRUE(test::waitFor([&] { return monitor->holdingDelayLock(); }));
    EXPECT_EQ(logind.inhibits.size(), 2u);

    monitor->stop();
    EXPECT_FALSE(monitor->listening());
    // After stop, signals are no longer turned into events.
    prepareForSleep(logindConnection, true);
    test::spin(100);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SleepOnBus, OnlyTheOwnerOfLogindIsHeard) {
    monitor->start();
    const QString impostor = bus.connect("impostor");
    // Signals from a connection that does not own the logind name are ignored in both directions.
    prepareForSleep(impostor, true);
    prepareForSleep(impostor, false);
    test::spin(150);
    EXPECT_TRUE(events.empty());

    // logind restarts under a new unique name: the new one is heard, the old one is not.
    QDBusConnection(logindConnection).unregisterService(QString::fromLatin1(LogindSleepMonitor::serviceName));
    // Losing the name owner stops listening until the name has an owner again.
    ASSERT_TRUE(test::waitFor([&] { return !monitor->listening(); }));
    const QString restarted = bus.connect("logind2");
    FakeLogin1 second;
    QDBusConnection c(restarted);
    ASSERT_TRUE(c.registerObject(QString::fromLatin1(LogindSleepMonitor::objectPath), &second,
                                 QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(c.registerService(QString::fromLatin1(LogindSleepMonitor::serviceName)));
    ASSERT_TRUE(test::waitFor([&] { return monitor->listening(); }));
    // The old connection still sends as itself but no longer owns the name, so it is ignored.
    prepareForSleep(logindConnection, true);
    test::spin(150);
    EXPECT_TRUE(events.empty());
    prepareForSleep(restarted, true);
    ASSERT_TRUE(test::waitFor([&] { return events.size() == 1; }));
}

TEST(SleepMonitorAbsent, NeverFiresWithoutLogindOrABus) {
    test::PrivateBus bus;
    std::vector<std::unique_ptr<LogindSleepMonitor>> monitors;
    // Covers a connection name that was never opened and a bus with no logind; in both, start
    // leaves the monitor not listening.
    monitors.push_back(std::make_unique<LogindSleepMonitor>(QStringLiteral("no-such-connection")));
    if (bus.running()) monitors.push_back(std::make_unique<LogindSleepMonitor>(bus.connect("alone")));
    int fired = 0;
    for (auto& m : monitors) {
        QObject::connect(m.get(), &SleepMonitor::aboutToSleep, [&] { ++fired; });
        m->start();
        EXPECT_FALSE(m->listening());
        m->stop();
    }
    // A PrepareForSleep from an ordinary connection still fires nothing.
    if (bus.running()) prepareForSleep(bus.connect("someone"), true);
    test::spin(100);
    EXPECT_EQ(fired, 0);
}

TEST(FakeSleepMonitorTest, AnnouncesOnlyWhileStarted) {
    FakeSleepMonitor fake;
    std::vector<std::string> events;
    QObject::connect(&fake, &SleepMonitor::aboutToSleep, [&] { events.push_back("sleep"); });
    QObject::connect(&fake, &SleepMonitor::woke, [&] { events.push_back("wake"); });
    // Before start, sleep is not announced.
    fake.sleep();
    fake.start();
    fake.sleep();
    fake.wake();
    EXPECT_EQ(events, (std::vector<std::string>{"sleep", "wake"}));
}

}  // namespace
}  // namespace qv

#include "SleepMonitorTests.moc"
