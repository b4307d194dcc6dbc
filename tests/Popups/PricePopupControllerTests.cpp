// The price popup on a fake desktop: where the card goes, how long it lasts, how it fades
// and slides, and when it refuses to show.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "Support/Fakes/FakeClock.h"
#include "Popups/PopupFakes.h"
#include "Taldorix/Popups/PricePopupController.h"

namespace qv::testsupport {
namespace {

// Builds one row per id. Braced initialisation evaluates left to right, so the second field goes
// 1010, 1020, … and the fourth is 5 below it in the same row (1005, 1015, …).
std::vector<PopupQuote> rows(std::vector<std::string> ids) {
    std::vector<PopupQuote> out;
    double price = 1000;
    for (auto& id : ids) out.push_back(PopupQuote{id, price += 10, 1, price - 5});
    return out;
}

// A fresh fixture for each case: the controller runs on the fake clock, and the desktop is
// attached in the constructor before any present.
struct Card {
    FakeClock clock;
    FakeDesktop desktop;
    PricePopupController popups{clock};
    Preferences p;
    Card() { popups.setDesktop(desktop.make()); }
};

TEST(PricePopupPlacement, KeepsToTheCornerOfThePopupScreenAndClearOfTheWidget) {
    const double w = PricePopup::size(2, false).width;
    // Card height for two rows is 2 × 52 + 60 = 164; one row gives 112, as the growth test checks.
    const double h = 2 * 52 + 60;
    struct Case {
        const char* name;
        PopupScreen screen;
        std::optional<CardBounds> widget;
        std::string position;
        CardBounds expected;
    };
    // A clear corner is 16 from the right edge and at y 46 at the top. A widget in the way on the
    // same screen pushes the card below it (46 + 300 + 12 = 358), or above it at the bottom (500 -
    // 12 - 164 = 324). A widget too tall to pass puts the card 12 to its left, and one on the
    // other screen is ignored.
    const Case cases[] = {
        {"left screen, no widget", leftScreen(), std::nullopt, "top-right", {1280 - 16 - w, 46, w, h}},
        {"left screen, at the bottom", leftScreen(), std::nullopt, "bottom-right", {1280 - 16 - w, 800 - 16 - h, w, h}},
        {"right screen, no widget", rightScreen(), std::nullopt, "top-right", {2304 - 16 - w, 46, w, h}},
        {"widget on the right screen in the way: below it", rightScreen(), CardBounds{2304 - 216, 46, 200, 300},
         "top-right", {2304 - 16 - w, 46 + 300 + 12, w, h}},
        {"widget on the other screen: the corner", rightScreen(), CardBounds{1280 - 216, 46, 200, 300}, "top-right",
         {2304 - 16 - w, 46, w, h}},
        {"widget too tall to pass: to its left", leftScreen(), CardBounds{1280 - 216, 40, 200, 740}, "top-right",
         {1280 - 216 - 12 - w, 46, w, h}},
        {"at the bottom with the widget there: above it", leftScreen(), CardBounds{1280 - 216, 500, 200, 284},
         "bottom-right", {1280 - 16 - w, 500 - 12 - h, w, h}},
    };
    for (const Case& c : cases) {
        Card s;
        s.desktop.screen = c.screen;
        s.desktop.widget = c.widget;
        s.p.popupPosition = c.position;
        s.p.popupAnimation = false;  // no slide
        s.popups.present(rows({"usd-irt", "aed-irt"}), s.p);
        ASSERT_TRUE(s.desktop.price->frame) << c.name;
        EXPECT_EQ(*s.desktop.price->frame, c.expected) << c.name;
    }
}

TEST(PricePopupController, LastsItsTimingThenClosesAndStopsItsTimer) {
    struct Case {
        std::string timing;
        double duration;
    };
    // Unknown codes fall back to normal through value_or, so "odd" lasts 4.8 s like normal.
    for (const Case& c : {Case{"normal", 4.8}, Case{"long", 6.8}, Case{"extended", 9.8}, Case{"odd", 4.8}}) {
        Card s;
        s.p.popupTiming = popupDuration::fromCode(c.timing).value_or(PopupDuration::normal);
        s.popups.present(rows({"usd-irt"}), s.p);
        EXPECT_TRUE(s.popups.timerRunning());
        // The card is checked 0.1 s either side of its end, pinning the close time within 0.2 s.
        s.clock.advance(c.duration - 0.1);
        EXPECT_TRUE(s.popups.showing()) << c.timing;
        EXPECT_TRUE(s.desktop.price->front) << c.timing;
        s.clock.advance(0.2);
        EXPECT_FALSE(s.popups.showing()) << c.timing;
        EXPECT_FALSE(s.desktop.price->front) << c.timing;
        EXPECT_FALSE(s.popups.timerRunning()) << c.timing;
        EXPECT_EQ(s.clock.activeTimers(), 0u) << c.timing;
    }
}

TEST(PricePopupController, FadesInFromTheRightAndFadesOutDriftingRight) {
    Card s;
    s.popups.present(rows({"usd-irt"}), s.p);
    const double corner = 1280 - 16 - PricePopup::size(1, false).width;
    // The card starts transparent and 8 px right of its corner, then slides left into place as it
    // fades in.
    EXPECT_EQ(s.desktop.price->opacity, 0);
    EXPECT_DOUBLE_EQ(s.desktop.price->frame->x, corner + 8);
    s.clock.advance(1);
    EXPECT_EQ(s.desktop.price->opacity, 1);
    EXPECT_DOUBLE_EQ(s.desktop.price->frame->x, corner);
    // 4.8 - 1 - 0.65 brings the clock to 4.15 s. The 1.3 s fade-out starts at 3.5 s, so this is
    // its midpoint: opacity is mid-range and the card has drifted more than 1 px right.
    s.clock.advance(4.8 - 1 - 0.65);  // half way through the fade-out
    EXPECT_GT(s.desktop.price->opacity, 0.2);
    EXPECT_LT(s.desktop.price->opacity, 0.8);
    EXPECT_GT(s.desktop.price->frame->x, corner + 1);
}

TEST(PricePopupController, AFadeInWhoseLastFrameIsStillDueEndsFullAndInPlace) {
    for (const bool fades : {true, false}) {
        SCOPED_TRACE(fades);
        Card s;
        // The test runs once with a panel that reports it can fade and once with one that cannot.
        s.desktop.price->fades = fades;
        s.popups.present(rows({"usd-irt"}), s.p);
        s.clock.advance(0.17);  // the fade-in's frames so far, the last one at 5/30 s
        s.clock.advance(0.02);  // the fade-in is over, its next frame not yet come
        s.clock.advance(1.0);
        const double corner = 1280 - 16 - PricePopup::size(1, false).width;
        if (fades) {
            EXPECT_EQ(s.desktop.price->opacity, 1);
            EXPECT_DOUBLE_EQ(s.desktop.price->frame->x, corner);
        } else {  // only the window's whole pixels and its showing are seen
            EXPECT_GT(s.desktop.price->opacity, 0);
            EXPECT_EQ(std::lround(s.desktop.price->frame->x), std::lround(corner));
        }
    }
}

TEST(PricePopupController, TheFrameTimerSleepsWhileTheCardStandsStill) {
    Card s;
    s.popups.present(rows({"usd-irt"}), s.p);
    // Fires are counted from just after present, so the 2 s window holds the fade-in and the still
    // time after it.
    std::size_t fires = s.clock.fires();
    s.clock.advance(2.0);
    EXPECT_LE(s.clock.fires() - fires, 7u);  // the 0.18 s fade-in, then nothing
    // The widget moves into the card's way: the card makes way at the next frame.
    s.desktop.widget = CardBounds{1280 - 216, 46, 200, 300};
    s.clock.advance(0.05);
    // A single 0.05 s step is enough for the card to move below the widget: 46 + 300 + 12 = 358.
    EXPECT_EQ(s.desktop.price->frame->y, 46 + 300 + 12);
    // The 1.3 s fade-out on every frame, then closed.
    fires = s.clock.fires();
    s.clock.advance(3.0);
    EXPECT_FALSE(s.popups.showing());
    // At 30 frames a second the 1.3 s fade-out costs about 39 fires, within 3.
    EXPECT_NEAR(double(s.clock.fires() - fires), 1.3 * 30, 3);
}

TEST(PricePopupController, OnAPanelThatDoesNotFadeFramesComeOnlyWhenTheCardMovesAPixelOrShowsOrHides) {
    // Two cards side by side, one on a panel without visible opacity: frame after frame
    // both stand in the same whole-pixel place and show alike, the second woken far less.
    Card fading, plain;
    plain.desktop.price->fades = false;
    fading.popups.present(rows({"usd-irt"}), fading.p);
    plain.popups.present(rows({"usd-irt"}), plain.p);
    const auto seen = [](Card& c) {
        const auto& log = *c.desktop.price;
        // What a user can see: the whole-pixel x (or -1 with no frame), and whether the card is in
        // front with any opacity.
        return std::tuple{log.frame ? std::lround(log.frame->x) : -1L, log.front && log.opacity > 0};
    };
    // 150 steps of 1/30 s cover 5 s, past the 4.8 s lifetime, so the close is compared too.
    for (int frame = 1; frame <= 5 * 30; ++frame) {
        SCOPED_TRACE(frame);
        fading.clock.advance(1.0 / 30);
        plain.clock.advance(1.0 / 30);
        ASSERT_EQ(seen(plain), seen(fading));
    }
    EXPECT_FALSE(plain.popups.showing());
    // The fading card fires on each frame of its 0.18 s fade-in and 1.3 s fade-out, about 44 in
    // all.
    EXPECT_NEAR(double(fading.clock.fires()), (0.18 + 1.3) * 30, 4);
    // The slide's 8 pixels each way, showing, and closing.
    EXPECT_LE(plain.clock.fires(), 2u * 8 + 3);
}

TEST(PricePopupController, WithoutMotionIsOpaqueAndStillForItsWholeTime) {
    for (bool reduce : {true, false}) {
        Card s;
        s.popups.reduceMotion = [reduce] { return reduce; };
        s.p.popupAnimation = reduce;  // either switch alone stops the motion
        s.popups.present(rows({"usd-irt"}), s.p);
        const double corner = 1280 - 16 - PricePopup::size(1, false).width;
        // The advances add up to 0, 0.1, 4.1 and 4.7 s, and at each the card is opaque and at the
        // corner. The extra 0.2 s reaches 4.9 s, past the 4.8 s lifetime.
        for (double t : {0.0, 0.1, 4.0, 0.6}) {
            s.clock.advance(t);
            EXPECT_EQ(s.desktop.price->opacity, 1);
            EXPECT_DOUBLE_EQ(s.desktop.price->frame->x, corner);
        }
        s.clock.advance(0.2);
        EXPECT_FALSE(s.popups.showing());
    }
}

TEST(PricePopupController, NewRowsGrowTheCardWithoutLengtheningIt) {
    Card s;
    s.popups.present(rows({"usd-irt"}), s.p);
    EXPECT_EQ(s.desktop.price->frame->height, 112);
    s.clock.advance(3);
    // A second present 3 s in adds a row (164 = 2 × 52 + 60) but keeps the first end time: closed
    // by 4.9 s rather than 7.8 s.
    s.popups.present(rows({"aed-irt"}), s.p);
    EXPECT_EQ(s.desktop.price->frame->height, 164);
    EXPECT_EQ(s.desktop.price->contents, 2);
    s.clock.advance(1.9);
    EXPECT_FALSE(s.popups.showing());
}

TEST(PricePopupController, FullScreenOrNoScreenShowsNothingAndTheNextFrameClosesAVisibleCard) {
    Card s;
    s.desktop.fullscreen = true;
    s.popups.present(rows({"usd-irt"}), s.p);
    // A present while another window is full screen never shows the panel at all.
    EXPECT_FALSE(s.popups.showing());
    EXPECT_EQ(s.desktop.price->shows, 0);

    s.desktop.fullscreen = false;
    s.popups.present(rows({"usd-irt"}), s.p);
    ASSERT_TRUE(s.popups.showing());
    s.desktop.fullscreen = true;
    s.clock.advance(1);  // between two frames the card stays
    EXPECT_TRUE(s.desktop.price->front);
    // The next present, not the clock, notices the full screen; it takes the shown card out of
    // front and stops its timer.
    s.popups.present(rows({"usd-irt"}), s.p);
    EXPECT_FALSE(s.desktop.price->front);
    EXPECT_FALSE(s.popups.timerRunning());

    s.desktop.fullscreen = false;
    // With no screen the present is refused as well.
    s.desktop.screen.reset();
    s.popups.present(rows({"usd-irt"}), s.p);
    EXPECT_FALSE(s.popups.showing());
}

TEST(PricePopupController, ARowClickClosesTheCardAndOpensThatHistory) {
    Card s;
    s.popups.present(rows({"usd-irt", "aed-irt"}), s.p);
    auto card = FakePanel<PricePanel, PriceCard>::lastCard();
    ASSERT_TRUE(card);
    ASSERT_EQ(card->quotes.size(), 2u);
    // Clicking a row's id closes the card and passes that id to the desktop's history list.
    card->onQuote("aed-irt");
    EXPECT_FALSE(s.popups.showing());
    EXPECT_FALSE(s.desktop.price->front);
    EXPECT_EQ(s.desktop.histories, std::vector<std::string>{"aed-irt"});
}

TEST(PricePopupController, RefusedRowsOpenAnInvisibleCardThatTheFirstFrameCloses) {
    Card s;
    // This row has price -1 and no fourth value. The card opens at opacity 0, and its first frame,
    // 1/30 s later, closes it and stops the timer.
    s.popups.present({PopupQuote{"usd-irt", -1, 1, std::nullopt}}, s.p);
    EXPECT_EQ(s.desktop.price->opacity, 0);
    s.clock.advance(1.0 / 30);
    EXPECT_FALSE(s.popups.showing());
    EXPECT_FALSE(s.popups.timerRunning());
}

}  // namespace
}  // namespace qv::testsupport
