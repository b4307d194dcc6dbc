/*
 * Tests how UpdateManager reacts when a version is announced. CountingUpdater overrides check so
 * that it only records the manual flag, so the tests see whether announced started a check without
 * any network work. A FakeClock drives the one-minute throttle. The case table shows each phase,
 * the automatic setting and each version form that allows or blocks a check. A last test covers
 * start turning automatic checks off and phaseChanged firing only on a real change.
 */
#include <gtest/gtest.h>

#include "Support/Fakes/FakeClock.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "WidgetCore/Build.h"

namespace qv {
namespace {

class CountingUpdater : public UpdateManager {
public:
    using UpdateManager::UpdateManager;
    // One entry per check call; the value is its manual flag, false for announced checks.
    std::vector<bool> checks;
    void check(bool manual) override { checks.push_back(manual); }
};

// One component above our own version, so "newer" holds whatever the build's version is.
std::string newerThanBuild() {
    const std::string v = Build::version();
    const auto dot = v.find('.');
    // Takes the number before the first dot and adds one; for example "1.4.2" becomes "2.0.0",
    // which compares newer whatever the minor parts are.
    return std::to_string(std::stol(v.substr(0, dot)) + 1) + ".0.0";
}

TEST(UpdateManagerAnnounced, StartsAtMostOneAutomaticCheckPerMinute) {
    FakeClock clock;
    CountingUpdater updater(clock);
    const std::string v = newerThanBuild();
    updater.announced(v);
    EXPECT_EQ(updater.checks, std::vector<bool>{false});
    // The next announced check is allowed 60 seconds after this one.
    EXPECT_EQ(updater.nextAnnouncedCheck(), clock.now() + 60);
    clock.advance(59.9);
    updater.announced(v);
    EXPECT_EQ(updater.checks.size(), 1u);
    // Reaching exactly 60 seconds is enough, so the window's end is inclusive.
    clock.advance(0.1);
    updater.announced(v);
    EXPECT_EQ(updater.checks.size(), 2u);
}

TEST(UpdateManagerAnnounced, DoesNothingUnlessEveryConditionHolds) {
    struct Case {
        const char* name;
        bool automatic;
        UpdatePhase phase;
        std::string version;
        bool checks;
    };
    const std::string ours = Build::version();
    const Case cases[] = {
        {"newer, idle", true, UpdatePhase::idle, newerThanBuild(), true},
        {"after an error", true, UpdatePhase::error, newerThanBuild(), true},
        {"up to date", true, UpdatePhase::current, newerThanBuild(), true},
        {"not automatic", false, UpdatePhase::idle, newerThanBuild(), false},
        {"checking", true, UpdatePhase::checking, newerThanBuild(), false},
        {"downloading", true, UpdatePhase::downloading, newerThanBuild(), false},
        {"verifying", true, UpdatePhase::verifying, newerThanBuild(), false},
        {"installing", true, UpdatePhase::installing, newerThanBuild(), false},
        {"same version", true, UpdatePhase::idle, ours, false},
        {"older", true, UpdatePhase::idle, "0.0.0", false},
        {"not a version", true, UpdatePhase::idle, "9.0", false},
        {"leading zero", true, UpdatePhase::idle, "09.0.0", false},
        {"trailing line end", true, UpdatePhase::idle, newerThanBuild() + "\n", false},
        {"too long a part", true, UpdatePhase::idle, "1000000000.0.0", false},
        {"largest part", true, UpdatePhase::idle, "999999999.0.0", true},
    };
    for (const auto& c : cases) {
        // A fresh clock and updater per case, so one case's throttle state cannot block another.
        FakeClock clock;
        CountingUpdater updater(clock);
        updater.setAutomatic(c.automatic);
        updater.setPhase(c.phase);
        updater.announced(c.version);
        EXPECT_EQ(!updater.checks.empty(), c.checks) << c.name;
        // nextAnnouncedCheck stays at distantPast unless a check was started.
        EXPECT_EQ(updater.nextAnnouncedCheck() != distantPast, c.checks) << c.name;
    }
}

TEST(UpdateManagerTest, StartSetsAutomaticAndPhaseChangesAreAnnounced) {
    FakeClock clock;
    UpdateManager updater(clock);
    // The defaults are automatic on and phase idle; start(false) turns automatic off.
    EXPECT_TRUE(updater.automatic());
    EXPECT_EQ(updater.phase(), UpdatePhase::idle);
    updater.start(false);
    EXPECT_FALSE(updater.automatic());
    int changes = 0;
    QObject::connect(&updater, &UpdateManager::phaseChanged, [&] { ++changes; });
    updater.setPhase(UpdatePhase::checking);
    // Setting the phase it already has emits nothing, so changes counts one.
    updater.setPhase(UpdatePhase::checking);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(UpdateManager::busy(updater.phase()));
    updater.stop();
}

}  // namespace
}  // namespace qv
