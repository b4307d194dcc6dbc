// The menu title, quotes, the clipboard and the two priority sounds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Store/StoreSupport.h"
#include "WidgetCore/Iso8601.h"

namespace qv::testsupport {
namespace {

using ::testing::ElementsAre;

// One row of the title table: the first watched asset, the quote applied for it (a price, plus a
// toman value that only tether uses), the menu-bar switch, and the text expected both as title and
// as copied price.
struct TitleCase {
    const char* name;
    std::string first;  // the first watched asset
    std::optional<double> price;
    std::optional<double> toman;
    bool menuBarPrice;
    std::string title;  // also what is copied; "" = nothing copied
};

// Gives gtest the case name to print in failure messages and test names instead of the raw struct.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class MenuTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(MenuTitleTest, ShowsTheFirstWatchedPrice) {
    const auto& c = GetParam();
    StoreHarness h;
    Preferences p;
    p.language = Language::english;
    p.assets = {c.first, "gold-18k"};
    p.menuBarPrice = c.menuBarPrice;
    auto& store = h.make(p);
    // A quote is applied only when the case has a price or a toman value, so "noQuote" leaves the
    // store with nothing for the asset.
    if (c.price || c.toman)
        store.apply(frameOf({Rate(c.first, c.price, iso8601::format(h.clock->now(), true), false, std::nullopt,
                                  std::nullopt, c.toman)}),
                    store.preferences());

    // The title falls back to "Quillaven" when there is no value to show or the menu-bar switch is
    // off. Because "switchedOff" still expects "61,234.5" to be copied, the switch changes only
    // the title, not copyPrice.
    EXPECT_EQ(store.menuTitle(), c.title.empty() || !c.menuBarPrice ? "Quillaven" : c.title);
    store.copyPrice(c.first);
    if (c.title.empty())
        EXPECT_TRUE(h.copied.empty());
    else
        EXPECT_THAT(h.copied, ElementsAre(c.title));
}

// The tether rows show that its shown and copied value is the toman figure: price 1.0 with toman
// 60500 gives "60,500", while the same dollar price without toman gives nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTitleTest,
    ::testing::Values(TitleCase{"noQuote", "usd-irt", std::nullopt, std::nullopt, true, ""},
                      TitleCase{"price", "usd-irt", 61234.5, std::nullopt, true, "61,234.5"},
                      TitleCase{"switchedOff", "usd-irt", 61234.5, std::nullopt, false, "61,234.5"},
                      TitleCase{"tetherToman", "tether", 1.0, 60500, true, "60,500"},
                      TitleCase{"tetherWithoutToman", "tether", 1.0, std::nullopt, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreServices, PersianQuotesUseTheCatalogAndPersianDigits) {
    StoreHarness h;
    auto& store = h.make();
    // With default preferences, 1234.5 comes back grouped and in Persian digits, and a missing
    // value comes back as an em dash.
    EXPECT_EQ(store.quote(1234.5, "usd-irt"), "۱,۲۳۴.۵");
    EXPECT_EQ(store.quote(std::nullopt, "usd-irt"), "\u2014");
}

// The store's clock is stepped by hand here (the store is not started).
TEST(StoreServices, ANewsChimeDuringThePrayerWindowIsSilent) {
    StoreHarness h;
    auto& store = h.make();
    const auto rateChimes = [&] { return h.sounds->plays("rate_chime.wav"); };
    h.applyPrices({{"usd-irt", 60000}});
    const Instant t = h.clock->now();
    // The prayer chime at t opens a 3 s window; the price move applied at t+2.7 cannot chime until
    // it closes.
    store.playPrayerSound();

    h.clock->set(t + 2.7);
    h.applyPrices({{"usd-irt", 60100}});  // gathered for 2.95 s
    h.clock->set(t + 2.9);
    // At t+2.9 the news chime falls inside the prayer window, so it does not play and adds no
    // window of its own.
    store.playNewsSound();
    EXPECT_EQ(h.sounds->plays("news_chime.wav"), 0);
    store.tick(t + 2.99);
    EXPECT_EQ(rateChimes(), 0);
    store.tick(t + 3);  // the prayer's 3 s are over and the silent news chime holds nothing back
    EXPECT_EQ(rateChimes(), 1);

    // From t+3 the news chime plays and opens its own 2 s window, holding the next move's rate
    // chime until t+5.
    h.clock->set(t + 3);
    store.playNewsSound();
    EXPECT_EQ(h.sounds->plays("news_chime.wav"), 1);
    h.applyPrices({{"usd-irt", 60200}});
    store.tick(t + 4.99);  // the news chime's 2 s
    EXPECT_EQ(rateChimes(), 1);
    store.tick(t + 5);
    EXPECT_EQ(rateChimes(), 2);
}

TEST(StoreServices, APrayerChimeCutsTheOthers) {
    StoreHarness h;
    auto& store = h.make();
    // The rate chime is started on the fake player directly, so the log shows news stopping it and
    // then prayer stopping news.
    h.sounds->sound("rate_chime.wav")->play();
    store.playNewsSound();
    store.playPrayerSound();
    EXPECT_THAT(h.sounds->log, ElementsAre("play rate_chime.wav", "stop rate_chime.wav", "play news_chime.wav",
                                           "stop news_chime.wav", "play prayer_chime.wav"));
    // A prayer chime still playing is not restarted.
    store.playPrayerSound();
    EXPECT_EQ(h.sounds->plays("prayer_chime.wav"), 1);
}

TEST(StoreServices, MissingSoundsAreSilent) {
    StoreHarness h;
    // With all four chime files missing, neither the direct calls nor a price move 5 s after the
    // first quote may play or stop anything.
    h.sounds->missing = {"news_chime.wav", "prayer_chime.wav", "rate_chime.wav", "rate_batch_chime.wav"};
    auto& store = h.make();
    store.start();
    store.playNewsSound();
    store.playPrayerSound();
    h.applyPrices({{"usd-irt", 60000}});
    h.advance(5);
    h.applyPrices({{"usd-irt", 60100}});
    h.advance(1);
    EXPECT_TRUE(h.sounds->log.empty());
}

}  // namespace
}  // namespace qv::testsupport
