/*
 * Starts Taldorix as child processes in throwaway homes on the test desktop, then checks it
 * through the files it writes, its stderr and its visible X windows. Before each test the fixture
 * requires a ready desktop, resets the market simulator and sets its stream to update every 300
 * ms. Most tests first wait for the ready marker, because later starts, signals and clicks assume
 * the first copy has finished starting and holds the instance lock. Each ProgramRun kills its
 * process on destruction, so an assertion that fails early leaves nothing running.
 */
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "ProgramRun.h"
#include "Market/TestSupport.h"
#include "Support/TempFolder.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::Desktop;
using programtest::Home;
using programtest::output;
using programtest::ProgramRun;

// True if any window's title matches by Desktop::findWindows.
bool hasWindow(const std::string& title) { return !Desktop::current()->findWindows(title).empty(); }

class ProgramOnDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Desktop::current() && Desktop::current()->ready());
        test::MarketSim::shared().reset();
        test::MarketSim::shared().admin("/_sim/stream", {{"update_ms", 300}});
    }
};

TEST_F(ProgramOnDesktop, StartsWithLivePricesAndShutsDownInOrderOnSigterm) {
    Home home;
    ProgramRun first(home);
    ASSERT_TRUE(Desktop::waitUntil([&] { return fs::exists(home.readyMarker()); }, 30000)) << first.errors();
    EXPECT_EQ(testsupport::slurp(home.readyMarker()), "ready");
    // The lock file must be readable and writable by its owner only.
    EXPECT_EQ(testsupport::modeOf(home.app() / "instance.lock"), 0600u);
    // The floating widget shows, and priced frames from the local service arrive.
    EXPECT_TRUE(Desktop::waitUntil([&] { return !first.windows().empty(); }, 20000));
    EXPECT_TRUE(Desktop::waitUntil([&] { return fs::exists(home.liveEvidence()); }, 30000)) << first.errors();
    Desktop::current()->screenshot(output("desktop-widget-and-tray.png").string());

    const std::string settingsBefore = testsupport::slurp(home.app() / "settings.json");
    // exitCode() gives -1 unless the exit was normal, so a crash on SIGTERM fails the check for 0.
    first.signal(SIGTERM);
    ASSERT_TRUE(first.finish(15000));
    EXPECT_EQ(first.exitCode(), 0) << first.errors();
    // Every file is whole: no half-written temporary left, each JSON file reads.
    for (const auto& entry : fs::directory_iterator(home.app())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for a ".private-" prefix, which marks a temporary left
        // half-written.
        EXPECT_NE(name.rfind(".private-", 0), 0u) << name;
        if (entry.path().extension() == ".json") {
            EXPECT_NO_THROW(json::parse(testsupport::slurp(entry.path()))) << name;
        }
    }
    // Parsed preferences are compared, not raw text, so a rewrite with different formatting but
    // the same settings still passes.
    EXPECT_EQ(Preferences::fromJson(json::parse(testsupport::slurp(home.app() / "settings.json"))),
              Preferences::fromJson(json::parse(settingsBefore)));
    // The lock went with the process: the next start runs.
    ProgramRun again(home);
    EXPECT_TRUE(Desktop::waitUntil([&] { return !again.windows().empty(); }, 20000));
    EXPECT_TRUE(again.running());
}

TEST_F(ProgramOnDesktop, ASecondStartHandsOverItsLinksOrBringsSettingsForward) {
    Home home;
    ProgramRun first(home);
    ASSERT_TRUE(Desktop::waitUntil([&] { return fs::exists(home.readyMarker()); }, 30000)) << first.errors();
    EXPECT_FALSE(hasWindow("Quillaven Settings"));

    {
        // A second start with no links should exit 0 after saying "already running", and the first
        // copy should raise Settings.
        ProgramRun second(home);
        ASSERT_TRUE(second.finish(15000));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_NE(second.errors().find("already running"), std::string::npos) << second.errors();
    }
    EXPECT_TRUE(Desktop::waitUntil([] { return hasWindow("Quillaven Settings"); }, 10000));

    {
        // Both links are handed to the first copy, which opens the calendar and the history window
        // titled "US Dollar".
        ProgramRun second(home, {"quillaven://calendar", "quillaven://history?id=usd-irt"});
        ASSERT_TRUE(second.finish(15000));
        EXPECT_EQ(second.exitCode(), 0);
    }
    EXPECT_TRUE(Desktop::waitUntil([] { return hasWindow("Calendar"); }, 10000));
    EXPECT_TRUE(Desktop::waitUntil([] { return hasWindow("US Dollar"); }, 10000));

    // Malformed links open nothing; the running copy says so for each and runs on.
    EXPECT_EQ(first.errors().find("not a valid"), std::string::npos) << "the valid links were all opened";
    {
        ProgramRun second(home, {"quillaven://bogus", "https://example.com", "quillaven://history?id=no-such"});
        ASSERT_TRUE(second.finish(15000));
        EXPECT_EQ(second.exitCode(), 0);
    }
    // errors() accumulates stderr across calls, so the count only grows. The wait retries until it
    // reaches exactly 3.
    const auto refusals = [&] {
        const std::string text = first.errors();
        std::size_t count = 0;
        for (auto at = text.find("not a valid"); at != std::string::npos; at = text.find("not a valid", at + 1)) ++count;
        return count;
    };
    EXPECT_TRUE(Desktop::waitUntil([&] { return refusals() == 3; }, 10000)) << first.errors();
    EXPECT_FALSE(hasWindow("no-such"));
    EXPECT_TRUE(first.running());
}

// The first start's own links wait for its first windows like a hand-over does: at most ten.
TEST_F(ProgramOnDesktop, LinksOnTheFirstStartsCommandLineAreHeldToTheCapOfTen) {
    Home home;
    QStringList links;
    for (int i = 1; i <= 11; ++i) links << QStringLiteral("quillaven://nowhere-%1").arg(i);
    ProgramRun run(home, links);
    ASSERT_TRUE(Desktop::waitUntil([&] { return fs::exists(home.readyMarker()); }, 30000)) << run.errors();
    // The predicate is always false, so this is a fixed 1 s pause for late refusals to appear.
    Desktop::waitUntil([] { return false; }, 1000);
    const std::string said = run.errors();
    std::size_t refusals = 0;
    for (auto at = said.find("not a valid"); at != std::string::npos; at = said.find("not a valid", at + 1)) ++refusals;
    EXPECT_EQ(refusals, 10u) << said;
    EXPECT_TRUE(run.running());
}

TEST_F(ProgramOnDesktop, TwoCopiesStartedTogetherLeaveOneRunning) {
    Home home;
    ProgramRun a(home);
    ProgramRun b(home);
    // Both start against the same home at once. The wait ends when one of them has exited.
    ASSERT_TRUE(Desktop::waitUntil([&] { return !a.running() || !b.running(); }, 30000));
    ProgramRun& ended = a.running() ? b : a;
    ProgramRun& survivor = a.running() ? a : b;
    // The process has already exited. This collects its exit status so that exitCode() reads 0.
    ended.finish(1000);
    EXPECT_EQ(ended.exitCode(), 0) << ended.errors();
    EXPECT_TRUE(Desktop::waitUntil([&] { return fs::exists(home.readyMarker()); }, 30000));
    EXPECT_TRUE(survivor.running()) << survivor.errors();
    // The survivor is the one the name leads to: a further start hands over to it.
    ProgramRun third(home);
    ASSERT_TRUE(third.finish(15000));
    EXPECT_EQ(third.exitCode(), 0) << third.errors();
    // Settings appearing shows the survivor received the third start's hand-over.
    EXPECT_TRUE(Desktop::waitUntil([] { return hasWindow("Quillaven Settings"); }, 10000));
}

TEST_F(ProgramOnDesktop, TheTrayIconOpensTheMenuWindowWhichEscapeCloses) {
    for (const Language language : {Language::persian, Language::english}) {
        Home home(language);
        ProgramRun run(home);
        ASSERT_TRUE(Desktop::waitUntil([&] { return fs::exists(home.readyMarker()); }, 30000)) << run.errors();
        // A non-zero owner of the tray selection means a system tray is present to hold the icon.
        ASSERT_NE(Desktop::current()->selectionOwner("_NET_SYSTEM_TRAY_S0"), 0u);
        // The result is ignored. This is just a pause of up to 20 s for live prices before
        // clicking.
        Desktop::waitUntil([&] { return fs::exists(home.liveEvidence()); }, 20000);
        // The tray host sits in the top right corner (1280 wide), the icon at its end.
        std::optional<test::WindowId> menu;
        for (int attempt = 0; attempt < 5 && !menu; ++attempt) {
            // Clicks at (1269, 11), up to 5 times. After each click it waits up to 3 s for a
            // window 344 pixels wide.
            Desktop::current()->click(1280 - 11, 11);
            Desktop::waitUntil([&] { return (menu = run.windowOfWidth(344)).has_value(); }, 3000);
        }
        ASSERT_TRUE(menu) << "the menu window opens on a click on the icon";
        Desktop::current()->screenshot(
            output(std::string("tray-menu-") + std::string(language.code()) + ".png").string());
        Desktop::current()->key("Escape");
        // After Escape, no 344-wide window may remain within 5 s, while the program keeps running.
        EXPECT_TRUE(Desktop::waitUntil([&] { return !run.windowOfWidth(344); }, 5000));
        EXPECT_TRUE(run.running());
    }
}

}  // namespace
}  // namespace qv
