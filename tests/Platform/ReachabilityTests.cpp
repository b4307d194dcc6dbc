/*
 * Checks the rule that maps Qt's network reachability to yes or no, the real monitor when started
 * and stopped twice, and a fake that announces only changes of value while started.
 */
#include <QNetworkInformation>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Support/Fakes/FakeReachability.h"
#include "Platform/Reachability.h"

namespace qv {
namespace {

TEST(ReachabilityRule, OnlyAClearDisconnectIsUnreachable) {
    using R = QNetworkInformation::Reachability;
    const std::pair<R, bool> cases[] = {
        {R::Unknown, true}, {R::Disconnected, false}, {R::Local, true}, {R::Site, true}, {R::Online, true},
    };
    // reachableFrom takes the enum as an int; only Disconnected maps to false, so Unknown counts
    // as reachable.
    for (auto [r, expected] : cases) EXPECT_EQ(reachableFrom(static_cast<int>(r)), expected) << int(r);
}

TEST(NetworkReachabilityTest, StartsReachableAndStopsQuietly) {
    NetworkReachability reachability;
    QSignalSpy spy(&reachability, &Reachability::changed);
    EXPECT_TRUE(reachability.reachable());
    reachability.start();
    reachability.start();
    // Without a backend, the monitor keeps its reachable starting state and emits nothing.
    if (!reachability.hasBackend()) {
        EXPECT_TRUE(reachability.reachable());
        EXPECT_EQ(spy.count(), 0);
    }
    reachability.stop();
    reachability.stop();
}

TEST(FakeReachabilityTest, AnnouncesOnlyFlipsWhileStarted) {
    FakeReachability fake;
    std::vector<bool> seen;
    QObject::connect(&fake, &Reachability::changed, [&](bool r) { seen.push_back(r); });
    fake.set(false);  // not started: nothing announced
    fake.start();
    // The value was already set false before start, so this is no flip and nothing is announced.
    fake.set(false);
    fake.set(true);
    // Setting the same value again is not announced.
    fake.set(true);
    fake.set(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(fake.reachable());
}

}  // namespace
}  // namespace qv
