// Sleep and wake in the running program: logind on a bus of the test's own (standing in for
// the system bus) hands out the delay lock, announces the sleep and the wake; the program
// suspends its store (the price stream closes) before it lets the sleep go on, and resumes it
// (a new lock, the stream again) on waking.

#include <filesystem>

#include <QDBusConnection>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "Market/TestSupport.h"
#include "Platform/PrivateBus.h"
#include "ProgramRun.h"
#include "Support/Fakes/FakeLogind.h"
#include "WidgetCore/Json.h"

namespace qv {
namespace {

using test::Desktop;
using testsupport::FakeLogind;

// Price streams the market service holds open.
int openStreams() {
    int open = 0;
    const json::Json stats = test::MarketSim::shared().admin("/_sim/stream/stats");
    for (const auto& session : stats.at("sessions"))
        if (session.value("open", false)) ++open;
    return open;
}

TEST(ProgramSleep, SuspendsTheStoreUnderTheDelayLockAndResumesItOnWaking) {
    ASSERT_TRUE(Desktop::current() && Desktop::current()->ready());
    test::MarketSim::shared().reset();
    test::PrivateBus system;
    ASSERT_TRUE(system.running());
    QDBusConnection logindBus(system.connect("logind"));
    FakeLogind logind;
    ASSERT_TRUE(logindBus.registerVirtualObject(QString::fromLatin1(FakeLogind::path), &logind));
    ASSERT_TRUE(logindBus.registerService(QString::fromLatin1(FakeLogind::service)));

    programtest::Home home;
    programtest::ProgramRun run(home, {}, TALDORIX_PROGRAM, {{"DBUS_SYSTEM_BUS_ADDRESS", system.address()}});
    ASSERT_TRUE(Desktop::waitUntil([&] { return std::filesystem::exists(home.liveEvidence()); }, 30000))
        << run.errors();
    ASSERT_TRUE(Desktop::waitUntil([] { return openStreams() == 1; }, 10000));
    // Watching for sleep, the program holds a delay lock.
    ASSERT_TRUE(Desktop::waitUntil([&] { return logind.inhibits.size() == 1; }, 10000));
    EXPECT_EQ(logind.inhibits[0].value(0), "sleep");
    EXPECT_EQ(logind.inhibits[0].value(3), "delay");
    EXPECT_FALSE(logind.released(0));

    // Going to sleep: the store suspends and the lock is let go so the sleep can go on.
    logind.prepareForSleep(logindBus, true);
    EXPECT_TRUE(Desktop::waitUntil([&] { return logind.released(0); }, 10000));
    EXPECT_TRUE(Desktop::waitUntil([] { return openStreams() == 0; }, 10000));

    // Waking: a new lock for the next sleep, and the store streams prices again.
    logind.prepareForSleep(logindBus, false);
    EXPECT_TRUE(Desktop::waitUntil([&] { return logind.inhibits.size() == 2; }, 10000));
    EXPECT_FALSE(logind.released(1));
    EXPECT_TRUE(Desktop::waitUntil([] { return openStreams() == 1; }, 30000));
    EXPECT_TRUE(run.running()) << run.errors();
    logindBus.unregisterService(QString::fromLatin1(FakeLogind::service));
}

}  // namespace
}  // namespace qv
