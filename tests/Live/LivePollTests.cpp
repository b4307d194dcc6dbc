/*
 * Runs an AppStore's periodic polls against the market simulator through LiveHarness on a fake
 * clock, with back-off waits held until cancelled. Fault rules make the stream ticket endpoint
 * answer 503, so the store depends on the price poll; other rules refuse or delay /prices and
 * /announcements. Each test starts a store and moves the fake clock with advance. It then reads
 * how many requests the simulator counted for each path, along with the store's connected flag,
 * status text and catalogue.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "Live/LiveSupport.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/MarketState.h"

using qv::AppStore;
using qv::Preferences;
using qv::json::Json;
using qv::live::LiveHarness;

namespace {

// The polls on a fake clock set to the real time, so the test decides when a tick comes
// while the service's quotes stay current. Back-off waits last until cancelled. The clock
// never moves while a poll is in flight, so how fast answers come does not matter.
class LivePoll : public ::testing::Test {
protected:
    // The clock is fake, and msPerSecond 0 holds every back-off wait, so a stream retry never
    // happens by itself while a test moves time.
    LiveHarness live{{.time = LiveHarness::Time::fake, .msPerSecond = 0}};

    // A rule that makes /ws-ticket answer HTTP 503. It has no "times" field, unlike the one-off
    // rules below.
    static Json streamDown() { return {{"path", "/ws-ticket"}, {"status", 503}}; }

    // Starts the store; with the stream down, waits until it has failed once.
    AppStore& start(bool streamUp) {
        // make shuts down any store the harness made earlier, so each loop run below starts with a
        // fresh store.
        AppStore& store = live.make();
        store.start();
        if (streamUp)
            EXPECT_TRUE(live.waitFor([&] { return store.connected(); }));
        else
            EXPECT_TRUE(live.waitFor([&] { return !live.waits->empty(); }));
        return store;
    }

    int count(const std::string& path) { return live.sim->count(path); }

    // Moves time on, one tick at a time, and lets every poll a tick starts come back before
    // the next tick.
    void advance(double seconds) {
        // Each step lasts one tick, and the last step is shortened to the remainder, so the steps
        // add up to exactly seconds.
        const double step = AppStore::tickInterval;
        for (double moved = 0; moved < seconds; moved += step) {
            live.advance(std::min(step, seconds - moved));
            // pollsSettled waits until both the price refresh and the news fetch have ended, so
            // the request counts read after advance include every poll those ticks started.
            EXPECT_TRUE(live.pollsSettled());
        }
    }
};

bool hasAsset(const AppStore& store, const std::string& id) {
    return std::any_of(store.catalog().begin(), store.catalog().end(), [&](const qv::Asset& a) { return a.id == id; });
}

}  // namespace

TEST_F(LivePoll, PricesArePolledEveryThirtySecondsAndConnectWhileTheStreamIsDown) {
    live.faults(Json::array({streamDown()}));
    AppStore& store = start(false);
    EXPECT_FALSE(store.connected());
    // The failed ticket request is shown as its status and path behind the reconnecting prefix.
    EXPECT_EQ(store.status(), "Reconnecting \u00B7 HTTP 503 \u00B7 /ws-ticket");

    // The first tick starts the first price poll; its success alone makes the store connected and
    // clears the status while the stream is still down.
    advance(0.04);
    EXPECT_EQ(count("/prices"), 1);
    EXPECT_TRUE(store.connected());
    EXPECT_EQ(store.status(), "");
    EXPECT_TRUE(store.market().rates.count("usd-irt"));

    // 29.5 s after the first poll there is no second one; after another 0.6 s, about 30.1 s in
    // all, there is, which fixes the period at thirty seconds.
    advance(29.5);
    EXPECT_EQ(count("/prices"), 1);
    advance(0.6);
    EXPECT_EQ(count("/prices"), 2);
}

TEST_F(LivePoll, ARefusedPollWaitsForTheServiceAndSaysSoOnlyWhenNotConnected) {
    for (bool streamUp : {false, true}) {
        SCOPED_TRACE(streamUp ? "stream up" : "stream down");
        live.sim->reset();
        // A single refused price poll that asks for a 90 s wait; the stream-down rule is added
        // only for the first run.
        Json rules = Json::array({Json{{"path", "/prices"}, {"status", 429}, {"retry_after", "90"}, {"times", 1}}});
        if (!streamUp) rules.push_back(streamDown());
        live.faults(rules);
        AppStore& store = start(streamUp);
        const std::string before = store.status();

        advance(0.04);
        EXPECT_EQ(count("/prices"), 1);
        // The refusal changes the status only while the store is not connected through the stream.
        EXPECT_EQ(store.status(), streamUp ? before : "Connection unavailable");
        // Still one request after 60 s and two after 91 s: the poll waited the full 90 s, longer
        // than its usual 30 s period.
        advance(60);
        EXPECT_EQ(count("/prices"), 1);
        advance(31);
        EXPECT_EQ(count("/prices"), 2);
    }
}

TEST_F(LivePoll, ARefusedNewsPollWaitsThirtySecondsAtLeast) {
    // However late the refusal arrives, the wait counts from its arrival.
    live.faults(Json::array({streamDown(), Json{{"path", "/announcements"}, {"status", 429}, {"retry_after", "5"},
                                                {"times", 1}, {"delay_ms", 300}}}));
    AppStore& store = start(false);
    advance(0.04);
    EXPECT_EQ(count("/announcements"), 1);
    // Still one request after 10 s and a second one after 31 s in all, so the wait was at least 30
    // s and not 5 s.
    advance(10);
    EXPECT_EQ(count("/announcements"), 1);
    advance(21);
    EXPECT_EQ(count("/announcements"), 2);
    EXPECT_EQ(store.status(), "");  // the price poll's success; the news poll never writes it
}

TEST_F(LivePoll, WhileAsleepOnlyTheNewsIsPolled) {
    live.faults(Json::array({streamDown()}));
    AppStore& store = start(false);
    advance(0.04);
    // Prices were polled once before suspend; over the next 31 s only the news poll runs again.
    store.suspend();
    advance(31);
    EXPECT_EQ(count("/prices"), 1);
    EXPECT_EQ(count("/announcements"), 2);
}

TEST_F(LivePoll, AnAnswerForSettingsThatChangedMeanwhileIsDropped) {
    // The answer renames usd-irt in English and adds zzz-test, which the store has not seen, so a
    // kept answer shows up in the catalogue.
    Json catalog = Json::array({
        Json{{"id", "usd-irt"}, {"name", "دلار"}, {"name_en", "Dollar (poll)"}, {"unit", "تومان"}, {"unit_en", "toman"}, {"category", "currency"}},
        Json{{"id", "zzz-test"}, {"name", "آزمون"}, {"name_en", "Test"}, {"unit", "تومان"}, {"unit_en", "toman"}, {"category", "currency"}},
    });
    const std::string body = Json{{"data", {{"items", Json::array()}, {"catalog", catalog}}}}.dump();
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "watch list changed" : "same settings");
        live.sim->reset();
        // delay_ms 400 keeps the price poll in flight long enough for the settings to be saved
        // while it waits.
        live.faults(Json::array({streamDown(), Json{{"path", "/prices"}, {"body", body}, {"delay_ms", 400}}}));
        AppStore& store = start(false);
        const auto before = store.catalog();

        // live.advance is used instead of the fixture's advance, which would wait for the poll to
        // finish before the settings could change.
        live.advance(0.04);
        ASSERT_TRUE(store.refreshing());
        if (changed) {
            Preferences edited = store.preferences();
            // Narrowing the watch list during the poll makes its answer belong to settings that no
            // longer hold.
            edited.assets = {"usd-irt"};
            store.save(edited);
        }
        ASSERT_TRUE(live.waitFor([&] { return !store.refreshing(); }));
        if (changed) {
            // The dropped answer leaves the catalogue as it was and does not mark the store
            // connected.
            EXPECT_EQ(store.catalog(), before);
            EXPECT_FALSE(store.connected());
        } else {
            EXPECT_TRUE(hasAsset(store, "zzz-test"));
            // The new asset is appended at the end, while the renamed dollar keeps the index it
            // had before.
            EXPECT_EQ(store.catalog().size(), before.size() + 1);
            EXPECT_EQ(store.catalog().back().id, "zzz-test");
            auto dollar = std::find_if(store.catalog().begin(), store.catalog().end(),
                                       [](const qv::Asset& a) { return a.id == "usd-irt"; });
            EXPECT_EQ(dollar->nameEN, "Dollar (poll)");
            EXPECT_EQ(dollar - store.catalog().begin(),
                      std::find_if(before.begin(), before.end(), [](const qv::Asset& a) { return a.id == "usd-irt"; }) -
                          before.begin());
            EXPECT_TRUE(store.connected());
        }
    }
}
