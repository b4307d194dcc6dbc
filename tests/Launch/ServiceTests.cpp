/*
 * Checks ApplicationService on a private D-Bus bus that test::PrivateBus starts: one connection
 * publishes the service, other connections call its methods, and QSignalSpy records which Qt
 * signal each call emits. The first test checks that the name has a single owner, that the
 * open-URLs, show and quit methods each raise their own signal, and the sameUser and
 * serviceOwnerProcess helpers. The second test calls from a child process running as the nobody
 * user and expects every call to end in AccessDenied and in the refused signal. The last two tests
 * check handOver and askToQuit when no copy owns the name, and check that SignalPipe turns raised
 * termination signals into its received signal.
 */
#include <csignal>

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "Platform/ApplicationBus.h"
#include "Platform/PrivateBus.h"
#include "Taldorix/Launch/ApplicationService.h"
#include "Taldorix/Launch/SignalPipe.h"

namespace qv {
namespace {

TEST(ApplicationService, ServesShowOpenUrlsAndQuitUnderTheOneName) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.running());
    QDBusConnection running(bus.connect("running"));
    // The service is published on the "running" connection; the spies are attached after publish
    // succeeds, so they record only the calls made below.
    ApplicationService service(running);
    ASSERT_TRUE(service.publish());
    QSignalSpy shows(&service, &ApplicationService::showRequested);
    QSignalSpy urls(&service, &ApplicationService::urlsReceived);
    QSignalSpy quits(&service, &ApplicationService::quitRequested);

    // A second owner is refused: the name has exactly one.
    ApplicationService other(QDBusConnection(bus.connect("other")));
    // "other" is a separate connection on the same bus, so its publish fails while "running" still
    // holds the name.
    EXPECT_FALSE(other.publish());

    // Another program's calls (the same user). Handing over from a second process is in the
    // program's end-to-end tests: a blocking call cannot be answered by this same thread.
    QDBusConnection second(bus.connect("second"));
    // Every call goes to the same service name, object path and interface, so only the member name
    // differs between the three calls.
    const auto method = [](const char* name) {
        return QDBusMessage::createMethodCall(applicationBus::serviceName, applicationBus::objectPath,
                                              applicationBus::interfaceName, name);
    };
    const QStringList links{QStringLiteral("quillaven://calendar"), QStringLiteral("quillaven://show")};
    QDBusMessage open = method(applicationBus::openUrlsMethod);
    // The whole list is appended as one argument, so the first argument of urlsReceived is the
    // list itself, as checked below.
    open << links;
    // asyncCall does not block, so this thread's event loop, run by waitFor, can deliver the call
    // to the service in the same process.
    second.asyncCall(open);
    EXPECT_TRUE(test::waitFor([&] { return urls.count() == 1; }));
    EXPECT_EQ(urls.at(0).at(0).toStringList(), links);
    second.asyncCall(method(applicationBus::showMethod));
    EXPECT_TRUE(test::waitFor([&] { return shows.count() == 1; }));
    second.asyncCall(method(applicationBus::quitMethod));
    EXPECT_TRUE(test::waitFor([&] { return quits.count() == 1; }));
    // The running connection's unique name belongs to this same process, so sameUser accepts it;
    // an empty name fails the check.
    EXPECT_TRUE(ApplicationService::sameUser(second, running.baseService()));
    EXPECT_FALSE(ApplicationService::sameUser(second, QString()));
    // While the name is owned, serviceOwnerProcess returns a positive process id; with no owner it
    // returns 0, as the hand-over test expects.
    EXPECT_GT(serviceOwnerProcess(second), 0);
}

TEST(ApplicationService, RefusesCallsFromAnotherUser) {
    // Calling as another user needs the right to become one: root, as in the test containers.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const QString send = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    // The test is skipped unless it runs as root and both setpriv and dbus-send are on the PATH.
    if (::geteuid() != 0 || setpriv.isEmpty() || send.isEmpty())
        GTEST_SKIP() << "needs root, setpriv and dbus-send to call as another user";
    test::PrivateBus bus(true);
    ASSERT_TRUE(bus.running());
    ApplicationService service(QDBusConnection(bus.connect("running")));
    ASSERT_TRUE(service.publish());
    QSignalSpy shows(&service, &ApplicationService::showRequested);
    QSignalSpy urls(&service, &ApplicationService::urlsReceived);
    QSignalSpy quits(&service, &ApplicationService::quitRequested);
    QSignalSpy refused(&service, &ApplicationService::refused);

    // The nobody user calls each method from its own process, as another program would.
    const QString member = QString::fromLatin1(applicationBus::interfaceName) + QLatin1Char('.');
    const struct {
        const char* method;
        QStringList arguments;
    } calls[] = {{applicationBus::openUrlsMethod, {QStringLiteral("array:string:quillaven://calendar")}},
                 {applicationBus::showMethod, {}},
                 {applicationBus::quitMethod, {}}};
    for (const auto& call : calls) {
        SCOPED_TRACE(call.method);
        QProcess caller;
        caller.setProgram(setpriv);
        // setpriv sets the real and effective user and group to nobody and nogroup and clears the
        // supplementary groups before it runs dbus-send. With --print-reply, dbus-send waits for
        // the answer, so an error reply gives a non-zero exit code and puts the error name on
        // stderr.
        caller.setArguments(QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                        QStringLiteral("--clear-groups"), send,
                                        QStringLiteral("--bus=") + bus.address(), QStringLiteral("--print-reply"),
                                        QStringLiteral("--dest=") + QString::fromLatin1(applicationBus::serviceName),
                                        QString::fromLatin1(applicationBus::objectPath),
                                        member + QString::fromLatin1(call.method)} +
                            call.arguments);
        caller.start();
        // waitFor keeps the event loop running while the child waits, so the service in this
        // process can answer it; the wait lasts up to 10000 ms.
        ASSERT_TRUE(test::waitFor([&] { return caller.state() == QProcess::NotRunning; }, 10000));
        EXPECT_NE(caller.exitCode(), 0);
        EXPECT_TRUE(caller.readAllStandardError().contains("AccessDenied"));
    }
    // Each of the three calls should emit refused once, with the called method's name as its first
    // argument.
    EXPECT_EQ(refused.count(), 3);
    EXPECT_EQ(refused.at(0).at(0).toString(), QString::fromLatin1(applicationBus::openUrlsMethod));
    // A refused call should never reach the signal for its method.
    EXPECT_TRUE(urls.isEmpty());
    EXPECT_TRUE(shows.isEmpty());
    EXPECT_TRUE(quits.isEmpty());
}

TEST(ApplicationService, HandOverWithoutARunningCopyGivesUp) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.running());
    QDBusConnection second(bus.connect("second"));
    // A fresh bus has no owner of the name, so handOver fails, askToQuit fails and
    // serviceOwnerProcess reports 0.
    EXPECT_FALSE(handOver(second, {}, 200));
    EXPECT_FALSE(askToQuit(second));
    EXPECT_EQ(serviceOwnerProcess(second), 0);
    // No bus at all: nobody to hand over to.
    EXPECT_FALSE(handOver(QDBusConnection(QStringLiteral("not-connected")), {}, 0));
}

TEST(SignalPipe, TurnsTerminationSignalsIntoAQtSignal) {
    SignalPipe pipe;
    ASSERT_TRUE(pipe.installed());
    QSignalSpy received(&pipe, &SignalPipe::received);
    // Each signal is raised in this process, and waitFor runs the event loop until the pipe emits
    // received.
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::raise(number);
        EXPECT_TRUE(test::waitFor([&] { return !received.isEmpty(); })) << number;
        // takeFirst empties the spy again, so the next number waits for its own emission; the
        // first argument is the signal number.
        EXPECT_EQ(received.takeFirst().at(0).toInt(), number);
    }
}

}  // namespace
}  // namespace qv
