// The popup controllers' state: price rows, the news queue and its timing, the prayer banner.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Popups/PopupFakes.h"
#include "Support/Fakes/FakeClock.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "Taldorix/Popups/PrayerPopupController.h"
#include "Taldorix/Popups/PricePopupController.h"
#include "WidgetCore/Json.h"

namespace qv::testsupport {
namespace {

// Builds a one-quote batch; the last two fields are fixed at 1 and at price minus 1.
std::vector<PopupQuote> row(const std::string& id, double price) { return {PopupQuote{id, price, 1, price - 1}}; }

// With the longer timing the card lasts 6.8 s from its last non-empty batch, so it is still up at
// +6.7 and gone at +6.9.
TEST(PricePopupController, RecordsRowsAndExpiresWithItsTiming) {
    FakeClock clock;
    PricePopupController popups(clock);
    Preferences p;
    p.popupTiming = PopupDuration::longer;

    // An empty first batch opens nothing.
    popups.present({}, p);
    EXPECT_FALSE(popups.showing());
    popups.present(row("usd-irt", 60000), p);
    popups.present(row("gold-18k", 4000000), p);
    ASSERT_TRUE(popups.showing());
    EXPECT_EQ(popups.state().quotes().size(), 2u);
    EXPECT_EQ(popups.state().displayDuration, 6.8);

    // The clock has not moved since the two rows were presented, so the timer is measured from
    // them, and this empty batch neither closes nor restarts it.
    popups.present({}, p);  // an empty batch leaves the card alone
    clock.set(clock.now() + 6.7);
    popups.tick(clock.now());
    EXPECT_TRUE(popups.showing());
    clock.set(clock.now() + 0.2);
    popups.tick(clock.now());
    EXPECT_FALSE(popups.showing());
}

// Either switching price popups off or a desktop with no screen for popups closes the card; the
// second case also drops the recorded quotes.
TEST(PricePopupController, SwitchedOffOrNowhereToShowClosesTheCard) {
    FakeClock clock;
    PricePopupController popups(clock);
    Preferences p;
    popups.present(row("usd-irt", 60000), p);
    p.pricePopup = false;
    popups.present(row("usd-irt", 60001), p);
    EXPECT_FALSE(popups.showing());

    p.pricePopup = true;
    popups.setDesktop(std::make_shared<PopupDesktop>());  // no screen for popups
    popups.present(row("usd-irt", 60002), p);
    EXPECT_FALSE(popups.showing());
    EXPECT_TRUE(popups.state().quotes().empty());
}

// The card is animated only in the one case where popupAnimation is on and reduced motion is off.
TEST(PricePopupController, AnimatesOnlyWhenAskedAndMotionIsNotReduced) {
    struct Case {
        bool popupAnimation;
        bool reduceMotion;
        bool animated;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false},
                         Case{false, true, false}}) {
        FakeClock clock;
        PricePopupController popups(clock);
        // The lambda captures the loop's copy c by reference, and that copy lives for the whole
        // iteration in which popups uses it.
        popups.reduceMotion = [&] { return c.reduceMotion; };
        Preferences p;
        p.popupAnimation = c.popupAnimation;
        popups.present(row("usd-irt", 60000), p);
        EXPECT_EQ(popups.state().animated, c.animated) << c.popupAnimation << c.reduceMotion;
    }
}

// The banner's time restarts from dhuhr at t + 4: visible at t + 9.7 but not at t + 9.85, so it
// ends between 5.7 and 5.85 s after the latest prayer.
TEST(PrayerPopupController, ShowsForItsFullTimeFromTheLatestPrayer) {
    FakeClock clock;
    PrayerPopupController banner(clock);
    const Instant t = clock.now();
    banner.present(PrayerMoment{"fajr", t}, Preferences());
    clock.set(t + 4);
    banner.present(PrayerMoment{"dhuhr", t + 4}, Preferences());
    EXPECT_TRUE(banner.visible(t + 9.7));
    EXPECT_FALSE(banner.visible(t + 9.85));
    EXPECT_EQ(banner.moment()->name, "dhuhr");
    // dismiss hides the banner even inside its time.
    banner.dismiss();
    EXPECT_FALSE(banner.visible(t + 5));
}

class NewsPopupTest : public ::testing::Test {
protected:
    // The members folder, clock, start, preferences and presented are declared before news, so
    // they are initialised before news's constructor takes the seen-file path and the two
    // callbacks.
    NewsPopupTest()
        : news(folder.path() / "news-seen.json", [this] { return clock.now(); }, [this] { ++presented; }) {}

    void ingest(std::vector<std::string> ids) {
        std::vector<DesktopNews> items;
        for (const auto& id : ids) items.emplace_back(id, "Title " + id, "Summary", false, std::nullopt);
        news.ingest(items, clock.now());
    }
    // The offset is from start and not from the last tick, so tickAt(5.1) after tickAt(0) means
    // 5.1 s in.
    void tickAt(double offset, bool prayer = false) {
        clock.set(start + offset);
        news.tick(clock.now(), preferences, prayer);
    }

    TempFolder folder;
    FakeClock clock;
    Instant start = clock.now();
    Preferences preferences;
    int presented = 0;
    NewsPopupController news;
};

// The timeline runs as follows: 11 appears at 0, it is saved as seen and is fading at 5.1, it is
// gone at 5.4, and 12 appears at 5.45; with the queue empty, later ticks present nothing.
TEST_F(NewsPopupTest, PresentsOneAtATimeAndRemembersWhatWasShown) {
    ingest({"11", "12"});
    tickAt(0);
    ASSERT_TRUE(news.shown());
    EXPECT_EQ(news.current()->id, "11");
    EXPECT_EQ(presented, 1);

    tickAt(5.1);
    // Remembered once it has been on screen for its time.
    EXPECT_EQ(json::parse(slurp(folder.path() / "news-seen.json")), json::parse(R"({"seen":["11"]})"));
    EXPECT_GT(news.alpha(), 0);
    EXPECT_LT(news.alpha(), 1);
    tickAt(5.4);  // faded out
    EXPECT_FALSE(news.shown());
    tickAt(5.45);
    EXPECT_EQ(news.current()->id, "12");
    EXPECT_EQ(presented, 2);

    tickAt(20);
    tickAt(21);
    EXPECT_FALSE(news.shown());
    EXPECT_EQ(presented, 2);
}

// With reduced motion, alpha stays at 1 until the 5 s are up, and the card then closes in one
// step.
TEST_F(NewsPopupTest, WithReducedMotionTheCardClosesWithoutFading) {
    news.reduceMotion = [] { return true; };
    ingest({"11"});
    tickAt(0);
    tickAt(4.99);
    EXPECT_EQ(news.alpha(), 1);
    tickAt(5.0);
    EXPECT_FALSE(news.shown());
}

// A tick with the prayer flag holds the item back without dropping it; after a hold, a new showing
// waits at least a second from the last attempt, so 1.5 is too soon and 1.7 is not.
TEST_F(NewsPopupTest, ThePrayerHoldsAnAnnouncementBack) {
    ingest({"11"});
    tickAt(0.5, true);
    EXPECT_FALSE(news.shown());
    EXPECT_EQ(presented, 0);
    tickAt(0.6);
    ASSERT_TRUE(news.shown());
    tickAt(1.0, true);  // hidden, kept
    EXPECT_FALSE(news.shown());
    EXPECT_EQ(news.current()->id, "11");
    tickAt(1.5);  // within a second of the last attempt
    EXPECT_FALSE(news.shown());
    tickAt(1.7);
    EXPECT_TRUE(news.shown());
    // presented counts first presentations only, so the reshow after the hold leaves it at 1.
    EXPECT_EQ(presented, 1);  // shown again, not presented again
}

TEST(StoreNews, AnAnnouncementPlaysTheNewsChime) {
    StoreHarness h;
    auto& store = h.make();
    store.start();
    h.applyPrices({{"usd-irt", 60000}});
    store.newsPopups().ingest({DesktopNews("5", "Title", "Summary", false, std::nullopt)}, h.clock->now());
    h.advance(0.04);
    EXPECT_EQ(h.sounds->plays("news_chime.wav"), 1);
    // The news chime has the floor for 2 s: a move right after waits to chime.
    h.applyPrices({{"usd-irt", 60100}});
    // The move comes at 0.04 s, and the news chime's 2 s floor ends at 2.0: at 1.94 the rate chime
    // is still waiting, and at 2.14 it has played.
    h.advance(1.9);
    EXPECT_EQ(h.sounds->plays("rate_chime.wav"), 0);
    h.advance(0.2);
    EXPECT_EQ(h.sounds->plays("rate_chime.wav"), 1);
}

// In a moving market a price card is on screen nearly all the time: an announcement must
// still be seen whole, so the price card keeps clear of the news card instead of covering it.
TEST(StoreNews, APriceCardNeverCoversTheNewsCard) {
    struct Case {
        const char* name;
        std::optional<CardBounds> widget;
        std::string position;
    };
    // The widget cases put a 200-wide column 16 px from the right edge of the left 1280-wide
    // screen, at the top or at the bottom.
    const Case cases[] = {
        {"no widget, top", std::nullopt, "top-right"},
        {"no widget, bottom", std::nullopt, "bottom-right"},
        {"widget at the top right", CardBounds{1280 - 216, 46, 200, 300}, "top-right"},
        {"widget at the bottom right", CardBounds{1280 - 216, 480, 200, 300}, "bottom-right"},
    };
    // The strict comparisons mean that cards which only share an edge do not count as overlapping.
    const auto overlap = [](const CardBounds& a, const CardBounds& b) {
        return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
    };
    for (const Case& c : cases) {
        StoreHarness h;
        Preferences p;
        p.popupPosition = c.position;
        p.popupAnimation = false;  // no slide: the frames are where the cards rest
        auto& store = h.make(p);
        FakeDesktop desktop;
        desktop.widget = c.widget;
        const auto cards = desktop.make();
        store.popups().setDesktop(cards);
        store.newsPopups().setDesktop(cards);
        store.start();
        h.applyPrices({{"usd-irt", 60000}, {"aed-irt", 16000}});
        store.newsPopups().ingest({DesktopNews("5", "Title", "Summary", false, std::nullopt)}, h.clock->now());
        // Three price moves, 1.5 s apart, with 0.04 s after each so the cards are laid out before
        // they are read.
        for (int frame = 1; frame <= 3; ++frame) {
            h.advance(1.5);
            h.applyPrices({{"usd-irt", 60000 + 100.0 * frame}, {"aed-irt", 16000 + 10.0 * frame}});
            h.advance(0.04);
            ASSERT_TRUE(store.newsPopups().shown()) << c.name;
            ASSERT_TRUE(desktop.price->front && desktop.news->front) << c.name;
            ASSERT_TRUE(desktop.price->frame && desktop.news->frame) << c.name;
            EXPECT_FALSE(overlap(*desktop.price->frame, *desktop.news->frame)) << c.name << ", frame " << frame;
            if (c.widget) {
                EXPECT_FALSE(overlap(*desktop.price->frame, *c.widget)) << c.name << ", frame " << frame;
            }
        }
        // Once the news card has gone the price card takes its own place again.
        h.advance(4);
        h.applyPrices({{"usd-irt", 61000}, {"aed-irt", 16100}});
        ASSERT_FALSE(store.newsPopups().shown()) << c.name;
        // The expected frame is computed from the left screen's work area and the widget, with the
        // bottom flag set for the bottom-right case.
        EXPECT_EQ(*desktop.price->frame,
                  PricePopup::placement(leftScreen().work, c.widget, 2, false, c.position == "bottom-right"))
            << c.name;
    }
}

}  // namespace
}  // namespace qv::testsupport
