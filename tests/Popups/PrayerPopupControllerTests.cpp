// The prayer banner on a fake desktop: opposite the price card, a new panel for every
// banner, its fade, and how it gives way to nothing but a lack of screen.

#include <gtest/gtest.h>

#include "Support/Fakes/FakeClock.h"
#include "Popups/PopupFakes.h"
#include "Taldorix/Popups/PrayerPopupController.h"
#include "WidgetCore/Preferences.h"

namespace qv::testsupport {
namespace {

// Each test builds a fresh fixture in which the fake clock drives the controller's timers.
// setDesktop runs in the constructor because present needs a desktop, and p holds default
// preferences that tests change before presenting.
struct Banner {
    FakeClock clock;
    FakeDesktop desktop;
    PrayerPopupController banner{clock};
    Preferences p;
    Banner() { banner.setDesktop(desktop.make()); }
    // Stamps a prayer moment with the fake clock's current instant, so the banner is due at once.
    PrayerMoment moment(const char* name = "fajr") { return {name, clock.now()}; }
};

TEST(PrayerBanner, StandsOnTheSideOppositeThePriceCard) {
    struct Case {
        std::string position;
        bool compact;
        std::optional<CardBounds> widget;
        double y;
    };
    // The banner's height sets its y. Top-right price cards put it at 800 - 16 - 112 = 672 and
    // bottom-right at 46. Compact ignores the position, and a widget at y 600 pushes it above to
    // 600 - 12 - 112 = 476.
    const double h = 112;
    const Case cases[] = {
        {"top-right", false, std::nullopt, 800 - 16 - h},
        {"bottom-right", false, std::nullopt, 46},
        {"anything", true, std::nullopt, 800 - 16 - h},
        {"top-right", false, CardBounds{1280 - 216, 600, 200, 184}, 600 - 12 - h},
    };
    for (const Case& c : cases) {
        Banner s;
        s.p.popupPosition = c.position;
        s.p.compact = c.compact;
        s.desktop.widget = c.widget;
        s.banner.present(s.moment(), s.p);
        // The width matches a one-row price card of the same compactness, and in every case x
        // lands 16 from the right edge.
        const double w = PricePopup::size(1, c.compact).width;
        ASSERT_TRUE(s.desktop.prayer->frame) << c.position;
        EXPECT_EQ(*s.desktop.prayer->frame, (CardBounds{1280 - 16 - w, c.y, w, h})) << c.position;
    }
}

TEST(PrayerBanner, FadesInAndOutOverItsTimeThenCloses) {
    Banner s;
    s.banner.present(s.moment(), s.p);
    // Default preferences start the banner fully transparent; after the three steps, 1 s in all,
    // it must be opaque.
    EXPECT_EQ(s.desktop.prayer->opacity, 0);
    s.clock.advance(0.17);
    s.clock.advance(0.02);  // the fade-in is over, its last frame not yet come
    s.clock.advance(0.81);
    EXPECT_EQ(s.desktop.prayer->opacity, 1);
    s.clock.advance(4.2);  // 5.2 s: fading out
    EXPECT_LT(s.desktop.prayer->opacity, 1);
    EXPECT_GT(s.desktop.prayer->opacity, 0);
    // At 5.85 s in total the panel is out of front and every timer has stopped, both the
    // controller's and the clock's.
    s.clock.advance(0.65);
    EXPECT_FALSE(s.desktop.prayer->front);
    EXPECT_FALSE(s.banner.timerRunning());
    EXPECT_EQ(s.clock.activeTimers(), 0u);
}

TEST(PrayerBanner, ItsFrameTimerSleepsWhileTheBannerStandsStill) {
    struct Case {
        bool animated;
        double from, to;  // seconds after the banner shows
        std::size_t least, most;
    };
    // Fire counts per window of time: about 30 a second while opacity changes (1.1 s of fade-out
    // gives 32 to 34), none while steady, none at all with animation off.
    const Case cases[] = {
        {true, 0, 0.3, 5, 6},      // fading in
        {true, 0.3, 4.45, 0, 0},   // full
        {true, 4.6, 5.7, 32, 34},  // fading out
        {false, 0, 5.75, 0, 0},    // full until it closes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animated << " " << c.from);
        Banner s;
        s.p.popupAnimation = c.animated;
        s.banner.present(s.moment(), s.p);
        s.clock.advance(c.from);
        const std::size_t before = s.clock.fires();
        s.clock.advance(c.to - c.from);
        EXPECT_GE(s.clock.fires() - before, c.least);
        EXPECT_LE(s.clock.fires() - before, c.most);
        EXPECT_TRUE(s.desktop.prayer->front);
        // Every case ends at 5.85 s, when the banner must be closed and its timer stopped whatever
        // the animation setting.
        s.clock.advance(5.85 - c.to);
        EXPECT_FALSE(s.desktop.prayer->front);
        EXPECT_FALSE(s.banner.timerRunning());
    }
}

TEST(PrayerBanner, WithoutMotionIsOpaqueFromTheFirstFrame) {
    Banner s;
    s.p.popupAnimation = false;
    s.banner.present(s.moment(), s.p);
    EXPECT_EQ(s.desktop.prayer->opacity, 1);
    s.clock.advance(5.7);
    EXPECT_EQ(s.desktop.prayer->opacity, 1);
}

TEST(PrayerBanner, ASecondPrayerReplacesTheBannerForAFullTime) {
    Banner s;
    s.banner.present(s.moment("fajr"), s.p);
    // The second prayer arrives 4 s in and gets a new panel rather than the old one. Its time
    // starts over, so it is still up at 9.7 s and gone by 9.9 s.
    s.clock.advance(4);
    s.banner.present(s.moment("dhuhr"), s.p);
    EXPECT_EQ(s.desktop.prayerPanels, 2);
    EXPECT_EQ((FakePanel<PrayerPanel, PrayerCard>::lastCard()->moment.name), "dhuhr");
    s.clock.advance(5.7);
    EXPECT_TRUE(s.desktop.prayer->front);
    s.clock.advance(0.2);
    EXPECT_FALSE(s.desktop.prayer->front);
}

TEST(PrayerBanner, NoScreenOrAFullScreenWindowLeavesTheShownBannerRunning) {
    Banner s;
    s.banner.present(s.moment("fajr"), s.p);
    s.clock.advance(1);
    s.desktop.fullscreen = true;
    s.banner.present(s.moment("dhuhr"), s.p);
    s.desktop.fullscreen = false;
    s.desktop.screen.reset();
    s.banner.present(s.moment("maghrib"), s.p);
    // Presents during a full-screen window and with no screen are both dropped, leaving one panel,
    // the first moment, still in front.
    EXPECT_EQ(s.desktop.prayerPanels, 1);
    EXPECT_EQ(s.banner.moment()->name, "fajr");
    EXPECT_TRUE(s.desktop.prayer->front);
}

}  // namespace
}  // namespace qv::testsupport
