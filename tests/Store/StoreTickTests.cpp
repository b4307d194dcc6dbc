// The clock tick: when `now` moves, the snapshot's spacing, and the order of the chimes.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "Popups/PopupFakes.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "Taldorix/Popups/PricePopupController.h"
#include "Taldorix/Store/SoundSchedule.h"
#include "WidgetCore/NewsTiming.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv::testsupport {
namespace {

// Holds a fresh default store and counts its nowChanged signals from SetUp on.
class TickTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = &h.make();
        QObject::connect(store, &AppStore::nowChanged, [this] { ++nowChanges; });
    }

    // Changes of `now` while the clock runs for `seconds`.
    int changesOver(double seconds) {
        nowChanges = 0;
        h.advance(seconds);
        return nowChanges;
    }

    StoreHarness h;
    AppStore* store = nullptr;
    int nowChanges = 0;
};

TEST_F(TickTest, IdleTheClockMovesOnceASecond) {
    store->start();
    // At rest, 3 s of clock give 3 changes of now, and now stays in the clock's whole second.
    EXPECT_EQ(changesOver(3.0), 3);
    EXPECT_EQ(std::floor(store->now().seconds), std::floor(h.clock->now().seconds));
}

TEST_F(TickTest, WhileSomethingAnimatesTheClockMovesEveryTick) {
    store->start();
    h.applyPrices({{"usd-irt", 60000}});
    h.advance(1.5);
    h.applyPrices({{"usd-irt", 60100}});  // a move: badge shake, card pulse, highlight

    // 25 changes in 1 s means a tick every 0.04 s while the move animates.
    EXPECT_EQ(changesOver(1.0), 25);
    // Once the shake and the pulse are over, back to once a second until the highlight fades.
    h.advance(2.0);
    // The move was at 1.5 s; after 1 s counted and 2 s more, the 5 s from 4.5 to 9.5 s after start
    // see one change a second.
    EXPECT_EQ(changesOver(5.0), 5);
    // The last 2 s of the 30 s highlight fade on every tick.
    h.advance(20.5);
    // 20.5 s later the counted second runs from 28.5 to 29.5 s after the move, inside the
    // highlight's last 2 s.
    EXPECT_EQ(changesOver(1.0), 25);
}

TEST_F(TickTest, TheTimerSleepsThroughTicksWithNothingToDo) {
    store->start();
    // The whole second after the store's now, the wake time when nothing else is due.
    const auto nextSecond = [this] { return Instant{std::floor(store->now().seconds) + 1}; };
    const auto at = [this] { return h.clock->now(); };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<Instant()> expected;
    };
    // Cases run in order on the same store, so each builds on the state the previous left; only
    // pollDue is reset before each. An expected value of at() means work is due on the very next
    // tick.
    const std::vector<Case> cases{
        {"at rest: the next whole second", [] {}, nextSecond},
        {"a poll due before it", [&] { h.pipeline->pollDue = at() + 0.3; }, [&] { return at() + 0.3; }},
        {"a poll overdue", [&] { h.pipeline->pollDue = at() - 5; }, at},
        {"a price moved: every tick",
         [&] {
             h.applyPrices({{"usd-irt", 60000}});
             h.advance(1.0);
             h.applyPrices({{"usd-irt", 60100}});
         },
         at},
        {"the shake and pulse over, the highlight fades 28 s after the move", [&] { h.advance(27.5); },
         [&] { return std::min(nextSecond(), at() + 0.5); }},
        {"the clock was set back", [&] { h.clock->set(at() - 100); }, at},
        {"an announcement waits",
         [&] { store->newsPopups().ingest({DesktopNews("9", "T", "S", false, std::nullopt)}, at()); }, at},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.pipeline->pollDue = distantFuture;
        c.arrange();
        // nextTickWork answers when the timer next has work, which is what lets it sleep between
        // seconds.
        EXPECT_NEAR(store->nextTickWork(at()).seconds, c.expected().seconds, 1e-6);
    }

    // At rest the store wakes once a second instead of 25 times.
    StoreHarness quiet;
    // A second store on its own clock, so the fires counted are only its own.
    quiet.make().start();
    const std::size_t before = quiet.clock->fires();
    quiet.advance(10.0);
    // Ten seconds at rest fire the timer ten times, not 250.
    EXPECT_EQ(quiet.clock->fires() - before, 10u);
}

// An announcement on a fake desktop, shown by the store's own timer.
class NewsTickTest : public TickTest {
protected:
    void SetUp() override {
        TickTest::SetUp();
        // The desktop is attached before start, and pollDue is pushed to distantFuture so polls
        // never decide the wake time.
        store->newsPopups().setDesktop(desktop.make());
        store->start();
        h.pipeline->pollDue = distantFuture;
    }
    void announce(std::vector<std::string> ids) {
        std::vector<DesktopNews> items;
        for (const auto& id : ids) items.emplace_back(id, "Title " + id, "Summary " + id, false, std::nullopt);
        store->newsPopups().ingest(items, h.clock->now());
    }
    std::shared_ptr<NewsCard> card() { return FakePanel<NewsPanel, NewsCard>::lastCard(); }
    Instant at() const { return h.clock->now(); }
    // Dereferences startedAt, so it is only valid while an announcement has started.
    Instant shownAt() const { return *store->newsPopups().startedAt(); }
    Instant nextSecond() const { return Instant{std::floor(store->now().seconds) + 1}; }

    FakeDesktop desktop;
};

TEST_F(NewsTickTest, AShownAnnouncementWakesTheTimerOnlyForWhatChangesIt) {
    announce({"1", "2"});
    // One 0.04 s tick is enough to show the first card.
    h.advance(0.04);
    ASSERT_TRUE(store->newsPopups().shown());
    // The hold ends NewsTiming::duration after the card was shown; the fade starts there.
    const auto fadeStart = [this] { return shownAt() + NewsTiming::duration; };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<Instant()> expected;
    };
    // Cases run in order on one announcement queue: every change that must redraw or re-place the
    // card asks for a wake now, and one tick later it is back to the holding answer.
    const std::vector<Case> cases{
        {"holding: only the clock's next second", [] {}, [&] { return std::min(nextSecond(), fadeStart()); }},
        {"the last moment of the hold: the fade's start",
         [&] { h.advance(fadeStart() - at() - 0.02); }, fadeStart},
        {"fading: every tick", [&] { h.advance(0.04); }, [&] { return at(); }},
        {"faded out: the next announcement at once",
         [&] {
             while (store->newsPopups().shown()) h.advance(0.04);
         },
         [&] { return at(); }},
        {"the next one shown, holding", [&] { h.advance(1.0); },
         [&] { return std::min(nextSecond(), fadeStart()); }},
        {"the widget moved", [&] { desktop.widget = CardBounds{900, 40, 300, 200}; }, [&] { return at(); }},
        {"placed again", [&] { h.advance(0.04); }, [&] { return std::min(nextSecond(), fadeStart()); }},
        {"the popup screen changed", [&] { desktop.screen = rightScreen(); }, [&] { return at(); }},
        {"placed on it", [&] { h.advance(0.04); }, [&] { return std::min(nextSecond(), fadeStart()); }},
        {"the preferences changed",
         [&] {
             Preferences p = store->preferences();
             p.language = Language::english;
             store->save(p);
         },
         [&] { return at(); }},
        {"drawn again", [&] { h.advance(0.04); }, [&] { return std::min(nextSecond(), fadeStart()); }},
        {"the prayer chime takes the floor: the card hides", [&] { store->playPrayerSound(); },
         [&] { return at(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_NEAR(store->nextTickWork(at()).seconds, c.expected().seconds, 1e-6);
    }

    // Held back, it waits for the end of the prayer's floor.
    h.advance(0.04);
    ASSERT_FALSE(store->newsPopups().shown());
    ASSERT_TRUE(store->newsPopups().current());
    // The prayer chime started one tick (0.04 s) earlier, hence the 0.041 tolerance below.
    const Instant floorEnd = at() - 0.04 + SoundSchedule::prayerFloor;
    EXPECT_NEAR(store->nextTickWork(at()).seconds, std::min(nextSecond(), floorEnd).seconds, 0.041);
}

TEST_F(NewsTickTest, DuringTheHoldChangesStillReachTheCardAndItFadesOnTime) {
    announce({"1"});
    h.advance(0.04);
    ASSERT_TRUE(store->newsPopups().shown());
    const Instant start = shownAt();
    ASSERT_TRUE(desktop.news->frame);
    const double leftX = desktop.news->frame->x;

    // Holding still, the timer wakes about once a second, not 25 times.
    const std::size_t before = h.clock->fires();
    h.advance(1.0);
    // At most 2 fires in a held second, against 25 while animating.
    EXPECT_LE(h.clock->fires() - before, 2u);

    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<bool()> seen;
    };
    // Each change gets one 0.04 s tick and must reach the card while opacity stays 1, so no change
    // starts the fade early.
    const std::vector<Step> steps{
        {"the popup screen", [&] { desktop.screen = rightScreen(); },
         [&] { return desktop.news->frame && desktop.news->frame->x > 1280 && desktop.news->frame->x != leftX; }},
        {"the widget's frame", [&] { desktop.widget = CardBounds{2000, 40, 300, 200}; },
         [&] { return desktop.news->frame && desktop.news->frame->x < 2000; }},
        {"the position preference",
         [&] {
             Preferences p = store->preferences();
             p.popupPosition = "bottom-right";
             store->save(p);
         },
         [&] { return desktop.news->frame && desktop.news->frame->y > 400; }},
        {"the language",
         [&] {
             Preferences p = store->preferences();
             p.language = Language::english;
             store->save(p);
         },
         [&] { return card() && card()->preferences.language == Language::english; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        h.advance(0.04);
        EXPECT_TRUE(step.seen());
        EXPECT_EQ(desktop.news->opacity, 1);
    }

    // The fade starts and ends on the same ticks as ever.
    h.advance(start + NewsTiming::duration + 0.1 - at());
    EXPECT_GT(desktop.news->opacity, 0);
    EXPECT_LT(desktop.news->opacity, 1);
    // 0.04 s after the fade's end the panel is no longer in front and nothing is shown.
    h.advance(start + NewsTiming::duration + NewsTiming::fadeDuration + 0.04 - at());
    EXPECT_FALSE(desktop.news->front);
    EXPECT_FALSE(store->newsPopups().shown());
}

TEST_F(TickTest, PriceCardsCloseWhenTheirRowsExpire) {
    Preferences p;
    p.popupTiming = PopupDuration::longer;  // 6.8 s
    // Replaces the SetUp store, so nowChanges no longer counts this one.
    store = &h.make(p);
    store->start();
    h.applyPrices({{"usd-irt", 60000}});
    h.advance(1.0);
    h.applyPrices({{"usd-irt", 60100}});
    ASSERT_TRUE(store->popups().showing());

    // 6.7 s after the move the 6.8 s card is still up; 0.2 s later, at 6.9 s, it has closed and
    // its rows are cleared.
    h.advance(6.7);
    EXPECT_TRUE(store->popups().showing());
    h.advance(0.2);
    EXPECT_FALSE(store->popups().showing());
    EXPECT_TRUE(store->popups().state().quotes().empty());
}

TEST_F(TickTest, TicksWithinOneSecondLeaveTheClock) {
    // The store is not started, so only the direct tick calls below move now.
    const Instant t0 = store->now();  // 0.25 s into its second
    struct Step {
        double offset;
        bool moves;
    };
    // From 0.25 s into the second: +0.1 and +0.7 stay in it; +0.8 reaches the next second and
    // moves now; +0.9 is the same second as that; -1.5 goes back and moves it.
    for (const Step step : {Step{0.1, false}, Step{0.7, false}, Step{0.8, true}, Step{0.9, false}, Step{-1.5, true}}) {
        SCOPED_TRACE(step.offset);
        const Instant before = store->now();
        store->tick(t0 + step.offset);
        EXPECT_EQ(store->now(), step.moves ? t0 + step.offset : before);
    }
}

TEST_F(TickTest, ASnapshotIsWrittenAtMostEveryThirtySecondsWhenPending) {
    // The clock is set by hand here and the store ticked directly, so its timer never fires.
    store->start();  // forced: written at once
    const Instant t0 = h.clock->now();
    auto writtenAt = [this] { return WidgetSnapshot::load(h.snapshotFile()).updatedAt; };
    auto applyAt = [this](Instant at, double price) {
        h.clock->set(at);
        h.applyPrices({{"usd-irt", price}});
    };
    ASSERT_NEAR(writtenAt().seconds, (t0).seconds, 1e-3);

    // Ticks at 1, 31 and 45 s write nothing, since no price is pending.
    for (double t : {1.0, 31.0, 45.0}) store->tick(t0 + t);  // nothing pending
    EXPECT_NEAR(writtenAt().seconds, (t0).seconds, 1e-3);

    applyAt(t0 + 46, 60000);
    // 46.9 s since the last write is well past 30 s, so this tick writes.
    store->tick(t0 + 46.9);  // pending, and 46.9 s after the last write
    EXPECT_NEAR(writtenAt().seconds, (t0 + 46.9).seconds, 1e-3);

    applyAt(t0 + 47, 60010);
    // 47.9, 60 and 76.8 s are 1, 13.1 and 29.9 s after the write at 46.9, all under 30.
    for (double t : {47.9, 60.0, 76.8}) {
        store->tick(t0 + t);
        EXPECT_NEAR(writtenAt().seconds, (t0 + 46.9).seconds, 1e-3) << t;
    }
    // 46.9 + 30 = 76.9, and the next tick is at 77.8.
    store->tick(t0 + 77.8);  // the first new second at least 30 s after the last write
    EXPECT_NEAR(writtenAt().seconds, (t0 + 77.8).seconds, 1e-3);
    store->tick(t0 + 120);  // no longer pending
    EXPECT_NEAR(writtenAt().seconds, (t0 + 77.8).seconds, 1e-3);

    applyAt(t0 + 121, 60020);
    store->save(store->preferences());  // forced: at once
    EXPECT_NEAR(writtenAt().seconds, (t0 + 121).seconds, 1e-3);
}

// One chime window case: prayer or news, the window's length in seconds, the prices after the
// move, and the rate chime file expected.
struct ChimeCase {
    const char* name;
    bool prayer;  // else news
    double floor;
    std::vector<std::pair<std::string, double>> moves;
    const char* expected;
};

void PrintTo(const ChimeCase& c, std::ostream* os) { *os << c.name; }

class ChimeTest : public ::testing::TestWithParam<ChimeCase> {};

TEST_P(ChimeTest, RateChimesWaitForThePriorityWindow) {
    const auto& c = GetParam();
    StoreHarness h;
    auto& store = h.make();
    store.start();
    std::vector<std::pair<std::string, double>> first;
    // Each first price is 10 below its target, so the second frame is a move for every asset
    // listed.
    for (const auto& [id, price] : c.moves) first.push_back({id, price - 10});
    h.applyPrices(first);
    h.advance(2);
    h.applyPrices(c.moves);  // gathered for a chime 0.25 s from now

    const Instant t = h.clock->now();
    if (c.prayer)
        store.playPrayerSound();
    else
        store.playNewsSound();
    // 0.01 s before the window ends no rate chime of either kind has played.
    h.advance(c.floor - 0.01);
    EXPECT_EQ(h.sounds->plays("rate_chime.wav") + h.sounds->plays("rate_batch_chime.wav"), 0);
    h.advance(0.04);  // the first tick at or after the end of the window
    EXPECT_GE(h.clock->now(), t + c.floor);
    // One asset gives the single rate chime, two give the batch chime, and exactly one of the two
    // plays.
    EXPECT_EQ(h.sounds->plays(c.expected), 1);
    EXPECT_EQ(h.sounds->plays("rate_chime.wav") + h.sounds->plays("rate_batch_chime.wav"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ChimeTest,
    ::testing::Values(ChimeCase{"prayerSingle", true, 3.0, {{"usd-irt", 60000}}, "rate_chime.wav"},
                      ChimeCase{"prayerBatch", true, 3.0, {{"usd-irt", 60000}, {"gold-18k", 4000000}},
                                "rate_batch_chime.wav"},
                      ChimeCase{"newsSingle", false, 2.0, {{"usd-irt", 60000}}, "rate_chime.wav"},
                      ChimeCase{"newsBatch", false, 2.0, {{"usd-irt", 60000}, {"aed-irt", 16000}},
                                "rate_batch_chime.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Chimes, ANewsChimeThatDidNotStartHoldsNothingBack) {
    // Covers both a news chime file that is missing and one whose start fails.
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "failing to start");
        StoreHarness h;
        if (missing) h.sounds->missing = {"news_chime.wav"};
        auto& store = h.make();
        store.start();
        if (!missing) h.sounds->sound("news_chime.wav")->startSucceeds = false;
        h.applyPrices({{"usd-irt", 60000}});
        h.advance(2);
        h.applyPrices({{"usd-irt", 60010}});
        store.playNewsSound();
        h.advance(0.3);
        // The moves were gathered to chime 0.25 s later, so within 0.3 s the rate chime plays,
        // held by no news window.
        EXPECT_EQ(h.sounds->plays("rate_chime.wav"), 1);
    }
}

}  // namespace
}  // namespace qv::testsupport
