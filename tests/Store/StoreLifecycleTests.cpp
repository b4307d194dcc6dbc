// start, the network monitor, sleep and wake, shutdown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/NativeWidgetPublisher.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "WidgetCore/CardPulses.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

using ::testing::ElementsAre;

// Starting a second time must change nothing: one tick timer, one network monitor start, and each
// startup event recorded only once.
TEST(StoreLifecycle, StartRunsOnceInOrder) {
    StoreHarness h;
    auto& store = h.make();
    store.start();
    store.start();

    EXPECT_EQ(h.clock->activeTimers(), 1u);
    EXPECT_EQ(h.network->starts, 1);
    // Reconnect, the updater, the login item (wished on by default), then the forced snapshot.
    EXPECT_THAT(h.events, ElementsAre("reconnect", "updater start automatic", "register", "reload widgets"));
    EXPECT_TRUE(std::filesystem::exists(h.snapshotFile()));
    EXPECT_EQ(store.startupWarning(), "");
}

// When the market client cannot be built, the store shows that client error as its status and
// exposes no API object.
TEST(StoreLifecycle, AFailedMarketClientShowsItsError) {
    StoreHarness h;
    h.failMarketClient = true;
    auto& store = h.make();
    store.start();
    EXPECT_EQ(store.status(), market::ClientError::identity().description());
    EXPECT_EQ(store.api(), nullptr);
}

// With the next poll already overdue, every tick polls both rates and news. One simulated second
// over a 40 ms tick gives 1.0 / 0.04 = 25 polls of each.
TEST(StoreLifecycle, TheTimerTicksEveryFortyMilliseconds) {
    StoreHarness h;
    h.pipeline->pollDue = distantPast;  // a poll wanted on every tick
    auto& store = h.make();
    store.start();
    h.advance(1.0);
    EXPECT_EQ(h.pipeline->ratePolls, 25);
    EXPECT_EQ(h.pipeline->newsPolls, 25);
}

TEST(StoreLifecycle, ReachabilityChangesReconnect) {
    StoreHarness h;
    auto& store = h.make();
    store.start();
    h.events.clear();

    // Reporting "unreachable" twice and then "reachable" is two real changes. The repeated report
    // is not a change, so only two reconnects are recorded.
    h.network->set(false);
    EXPECT_FALSE(store.reachable());
    h.network->set(false);
    h.network->set(true);
    EXPECT_TRUE(store.reachable());
    EXPECT_THAT(h.events, ElementsAre("reconnect", "reconnect"));
}

// The monitor is already offline before the store exists, so start must read its current state
// rather than wait for a change.
TEST(StoreLifecycle, AnUnreachableNetworkAtStartIsTakenAtOnce) {
    StoreHarness h;
    h.network->set(false);
    auto& store = h.make();
    store.start();
    EXPECT_FALSE(store.reachable());
}

// One padded news-seen file: size is its exact byte count, and restored says whether the seen id
// "7" should survive loading.
struct NewsFileCase {
    const char* name;
    std::size_t size;
    bool restored;
};

void PrintTo(const NewsFileCase& c, std::ostream* os) { *os << c.name; }

class NewsFileTest : public ::testing::TestWithParam<NewsFileCase> {};

TEST_P(NewsFileTest, IsRestoredWithinItsLimit) {
    const auto& c = GetParam();
    StoreHarness h;
    std::string text = R"({"seen":["7"]})";
    // Pads with spaces just before the closing brace, so the JSON stays valid at exactly c.size
    // bytes. The base text is 14 bytes, so 65536 needs 65522 spaces.
    text.insert(text.size() - 1, c.size - text.size(), ' ');
    PrivateFiles::write(text, h.appFolder() / "news-seen.json");
    auto& store = h.make();
    store.start();
    EXPECT_EQ(store.newsPopups().queue().seen(), c.restored ? std::vector<std::string>{"7"} : std::vector<std::string>{});
}

// 65536 bytes is still read and 65537 is not, so the limit is inclusive at 65536.
INSTANTIATE_TEST_SUITE_P(Sizes, NewsFileTest,
                         ::testing::Values(NewsFileCase{"atLimit", 65536, true}, NewsFileCase{"overLimit", 65537, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreLifecycle, SleepDropsCardPulsesAndWakeReconnects) {
    StoreHarness h;
    auto& store = h.make();
    store.start();
    // Two prices two seconds apart move usd-irt from 60000 to 61000, which leaves a card pulse
    // pending before the store sleeps.
    h.applyPrices({{"usd-irt", 60000}});
    h.advance(2);
    h.applyPrices({{"usd-irt", 61000}});
    ASSERT_FALSE(store.cardPulses().pending.empty());
    h.events.clear();

    store.suspend();
    EXPECT_TRUE(store.suspended());
    EXPECT_TRUE(store.cardPulses().pending.empty());
    EXPECT_TRUE(store.cardPulses().starts.empty());
    store.resume();
    EXPECT_FALSE(store.suspended());
    // Across one suspend and one resume, the event list holds exactly two reconnects.
    EXPECT_THAT(h.events, ElementsAre("reconnect", "reconnect"));
}

TEST(StoreLifecycle, ShutdownStopsEverythingForGood) {
    StoreHarness h;
    auto& store = h.make();
    store.start();
    h.sounds->sound("news_chime.wav")->play();
    h.events.clear();

    store.shutdown();
    EXPECT_THAT(h.events, ElementsAre("cancel polls", "cancel stream", "updater stop"));
    EXPECT_FALSE(h.network->started);
    EXPECT_EQ(h.clock->activeTimers(), 0u);
    EXPECT_FALSE(h.sounds->sound("news_chime.wav")->isPlaying());

    // After shutdown the store's clock no longer follows the harness: five simulated seconds pass
    // and now() stays put.
    const Instant before = store.now();
    h.advance(5);
    h.events.clear();
    store.start();  // no way back
    EXPECT_EQ(store.now(), before);
    EXPECT_EQ(h.clock->activeTimers(), 0u);
    EXPECT_EQ(h.network->starts, 1);
    EXPECT_TRUE(h.events.empty());
}

TEST(StoreLifecycle, ReleasingTheStoreEndsTheTicks) {
    StoreHarness h;
    h.make().start();
    EXPECT_EQ(h.clock->activeTimers(), 1u);
    // Making a new store releases the previous one, and releasing it must cancel its tick timer.
    h.make();
    EXPECT_EQ(h.clock->activeTimers(), 0u);
}

}  // namespace
}  // namespace qv::testsupport
