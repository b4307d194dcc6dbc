/*
 * Checks the price popup model. quotes builds rows from a batch of changes in watchlist order, and
 * record merges batches into at most six rows under one start time. The display methods animate
 * each row's count-up, arrow and settle bounce from that start. expire, clear and order remove
 * rows, opacity follows the fade curve, and size and placement give the frame beside the widget.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WidgetCore/MacDesign.h"
#include "WidgetCore/PricePopup.h"

using namespace qv;

namespace {

const Instant t0 = Instant::fromUnix(1000);

// Fields in order are id, price, direction and optional previous price; direction defaults to up.
PopupQuote row(std::string id, double price, int direction = 1, std::optional<double> previous = std::nullopt) {
    return PopupQuote{std::move(id), price, direction, previous};
}

// Makes a Rate with a fixed timestamp and the given price and toman value; the other optional
// arguments stay empty.
Rate rate(std::string id, std::optional<double> price, std::optional<double> toman = std::nullopt) {
    return Rate(std::move(id), price, "2025-03-20T10:00:00Z", false, std::nullopt, std::nullopt, toman);
}

std::vector<std::string> ids(const PricePopup& popup) {
    std::vector<std::string> result;
    for (const auto& q : popup.quotes()) result.push_back(q.id);
    return result;
}

}  // namespace

// Each code maps to a lifetime and back again; codes match only in their exact case, and a default
// PopupDuration lasts 4.8 s like normal.
TEST(PricePopup, LifetimeOfTheTimingSetting) {
    const std::pair<const char*, double> cases[] = {{"normal", 4.8}, {"long", 6.8}, {"extended", 9.8}};
    for (const auto& [code, seconds] : cases) {
        const auto duration = popupDuration::fromCode(code);
        ASSERT_TRUE(duration) << code;
        EXPECT_EQ(PricePopup::lifetime(*duration), seconds) << code;
        EXPECT_EQ(popupDuration::code(*duration), code);
    }
    // Only the exact codes are timings; anything else reads as the default.
    EXPECT_EQ(popupDuration::fromCode("Long"), std::nullopt);
    EXPECT_EQ(popupDuration::fromCode(""), std::nullopt);
    EXPECT_EQ(PricePopup::lifetime(PopupDuration()), 4.8);
}

TEST(PricePopup, RowsOfAFrameFollowTheWatchlist) {
    const std::map<std::string, int> changes{{"usd-irt", -1}, {"tether", 1}, {"eur-irt", 0},
                                             {"gold-18k", 1}, {"coin-emami", 1}, {"btc", 1}};
    const std::map<std::string, Rate> rates{
        {"usd-irt", rate("usd-irt", 60000)},      {"tether", rate("tether", 1.0, 61000)},
        {"eur-irt", rate("eur-irt", 70000)},      {"gold-18k", rate("gold-18k", std::nullopt)},
        {"coin-emami", rate("coin-emami", 9e7)},  {"btc", rate("btc", 65000)},
    };
    const std::map<std::string, Rate> previous{{"usd-irt", rate("usd-irt", 60500)},
                                               {"tether", rate("tether", 1.0, std::nullopt)},
                                               {"coin-emami", rate("coin-emami", 0)}};
    // Rows follow the watchlist order. eur-irt drops for direction 0, gold-18k for having no price
    // and btc for not being watched. A previous rate fills previous only when it gives a nonzero
    // value.
    auto rows = PricePopup::quotes(changes, rates, {"tether", "eur-irt", "gold-18k", "usd-irt", "coin-emami"}, previous);
    const std::vector<PopupQuote> expected{
        row("tether", 61000, 1),  // the toman price is the card value; none before
        row("usd-irt", 60000, -1, 60500),
        row("coin-emami", 9e7, 1),  // a zero price before counts as none
    };
    EXPECT_EQ(rows, expected);
}

TEST(PricePopup, QuoteEqualityNeverMatchesNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(row("a", 1, 1, 2), row("a", 1, 1, 2));
    // NaN is unequal to itself, so a row holding NaN never equals any row; previous and direction
    // also count.
    EXPECT_NE(row("a", nan), row("a", nan));
    EXPECT_NE(row("a", 1, 1, 2), row("a", 1, 1));
    EXPECT_NE(row("a", 1, 1), row("a", 1, -1));
}

TEST(PricePopup, CountsUpFromThePreviousPrice) {
    PricePopup popup;
    popup.record({row("usd-irt", 110, 1, 100)}, t0);
    ASSERT_EQ(popup.startedAt(), t0);
    const auto& r = popup.quotes().at(0);
    struct Case { double offset; double price; int direction; bool settled; double scale; };
    // The count-up waits 0.25 s, then runs for 1 s along a smoothstep, so 0.75 s is p = 0.5 and
    // shows 100 + 0.5 * 10 = 105. The bounce that follows peaks at scale 1.1 and offset -2 at
    // 1.525 s and is over by 1.8 s.
    const Case cases[] = {
        {0.1, 100, 0, false, 1},      // the count waits 0.25 s, without an arrow
        {0.25, 100, 1, false, 1},
        {0.75, 105, 1, false, 1},     // halfway through the smoothstep
        {1.25, 110, 1, true, 1},      // done: the bounce begins
        {1.525, 110, 1, true, 1.1},   // its peak
        {1.8, 110, 1, true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(popup.displayPrice(r, t0 + c.offset), c.price, 1e-9) << c.offset;
        EXPECT_EQ(popup.displayDirection(r, t0 + c.offset), c.direction) << c.offset;
        EXPECT_EQ(popup.settled(r, t0 + c.offset), c.settled) << c.offset;
        EXPECT_NEAR(popup.settleMotion(r, t0 + c.offset).scale, c.scale, 1e-9) << c.offset;
    }
    EXPECT_NEAR(popup.settleMotion(r, t0 + 1.525).offset, -2, 1e-9);

    // Without animation the row shows its final state at once.
    popup.animated = false;
    EXPECT_EQ(popup.displayPrice(r, t0 + 0.75), 110);
    EXPECT_EQ(popup.displayDirection(r, t0 + 0.1), 1);
    EXPECT_TRUE(popup.settled(r, t0 + 0.75));
    // SettleMotion{} is the resting state, so an unanimated row never bounces.
    EXPECT_EQ(popup.settleMotion(r, t0 + 1.525), SettleMotion{});
}

TEST(PricePopup, WholePricesCountInWholeNumbers) {
    PricePopup popup;
    popup.record({row("whole", 101, 1, 100), row("half", 101.5, 1, 100.5), row("down", 99, -1, 100)}, t0);
    const Instant quarter = t0 + 0.5;  // p = 0.25, smoothstep 0.15625
    // Whole start and end prices round the shown value, so 100.15625 and 99.84375 both show as
    // 100, while the fractional row keeps 100.5 + 0.15625.
    EXPECT_EQ(popup.displayPrice(popup.quotes()[0], quarter), 100);
    EXPECT_NEAR(popup.displayPrice(popup.quotes()[1], quarter), 100.65625, 1e-9);
    EXPECT_EQ(popup.displayPrice(popup.quotes()[2], quarter), 100);
    EXPECT_EQ(popup.displayPrice(popup.quotes()[0], t0 + 0.75), 101);  // 100.5 rounds away from zero
    EXPECT_EQ(popup.displayDirection(popup.quotes()[2], quarter), -1);
}

TEST(PricePopup, LaterBatchesMergeWithoutLengtheningThePopup) {
    PricePopup popup;
    popup.record({row("usd-irt", 110, 1, 100)}, t0);
    // A price change during the count-up continues from the value on screen.
    popup.record({row("usd-irt", 120, 1, 110)}, t0 + 0.75);
    ASSERT_EQ(popup.quotes().size(), 1u);
    const auto& moved = popup.quotes()[0];
    EXPECT_EQ(moved.price, 120);
    EXPECT_EQ(popup.displayPrice(moved, t0 + 0.75), 105);
    EXPECT_EQ(popup.displayPrice(moved, t0 + 1.25), 113);  // 105 + 0.5 * 15, rounded
    EXPECT_EQ(popup.startedAt(), t0);

    // A row added 3 s in has no time left to count (about -0.75 s).
    popup.record({row("eur-irt", 70000, -1, 71000)}, t0 + 3);
    const auto& late = popup.quotes()[1];
    EXPECT_EQ(popup.displayPrice(late, t0 + 3), 70000);
    EXPECT_EQ(popup.displayDirection(late, t0 + 3), -1);
    // With no count left, the late row is settled at once, shows its arrow and gets no bounce.
    EXPECT_TRUE(popup.settled(late, t0 + 3));
    EXPECT_EQ(popup.settleMotion(late, t0 + 3), SettleMotion{});

    // The same price again changes nothing, not even the direction.
    popup.record({row("usd-irt", 120, -1, 999)}, t0 + 3.5);
    // The stored row keeps its old direction and previous, so the ignored batch leaves no trace.
    EXPECT_EQ(popup.quotes()[0], row("usd-irt", 120, 1, 110));
    EXPECT_EQ(popup.displayPrice(popup.quotes()[0], t0 + 3.5), 120);
}

TEST(PricePopup, KeepsAtMostSixRowsAndSkipsBadOnes) {
    PricePopup popup;
    std::vector<PopupQuote> eight;
    // Eight distinct rows with the default up direction; only the first six fit.
    for (int i = 0; i < 8; ++i) eight.push_back(row("a" + std::to_string(i), 100 + i));
    popup.record(eight, t0);
    EXPECT_EQ(ids(popup), (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4", "a5"}));
    EXPECT_EQ(popup.startedAt(), t0);

    // Once six rows are held a new id is dropped, but an existing row still updates in place with
    // its new price and direction.
    popup.record({row("new", 5), row("a3", 999, -1)}, t0 + 1);
    EXPECT_EQ(ids(popup), (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4", "a5"}));
    EXPECT_EQ(popup.quotes()[3], row("a3", 999, -1));

    PricePopup idle;
    // Empty id, NaN, zero or infinite price, and a direction other than -1 or 1 each make a row
    // invalid; with no valid row the popup never starts.
    idle.record({row("", 1), row("nan", std::nan("")), row("zero", 0), row("flat", 5, 0), row("two", 5, 2),
                 row("inf", std::numeric_limits<double>::infinity())},
                t0);
    EXPECT_TRUE(idle.quotes().empty());
    EXPECT_FALSE(idle.startedAt());
}

TEST(PricePopup, ExpiryAndEmptyBatches) {
    PricePopup popup;
    popup.record({row("usd-irt", 1)}, t0);
    // Rows leave only through expire; an empty batch leaves the popup as it is, even past its end.
    popup.record({}, t0 + 10);  // an empty batch does not even expire
    EXPECT_EQ(popup.quotes().size(), 1u);
    // The popup lasts displayDuration from startedAt, 4.8 s by default; at exactly 4.8 s the rows
    // are gone and startedAt is cleared.
    popup.expire(t0 + 4.7);
    EXPECT_EQ(popup.quotes().size(), 1u);
    popup.expire(t0 + 4.8);
    EXPECT_TRUE(popup.quotes().empty());
    EXPECT_FALSE(popup.startedAt());

    // A batch after the end starts a new popup.
    popup.record({row("usd-irt", 1)}, t0);
    // At 5 s the first popup has ended, so this batch replaces its row and restarts the clock.
    popup.record({row("eur-irt", 2)}, t0 + 5);
    EXPECT_EQ(ids(popup), std::vector<std::string>{"eur-irt"});
    EXPECT_EQ(popup.startedAt(), t0 + 5);

    // The timing setting moves the end of a popup already showing.
    popup.displayDuration = 9.8;
    popup.expire(t0 + 10);
    EXPECT_EQ(popup.quotes().size(), 1u);
    popup.clear();
    EXPECT_TRUE(popup.quotes().empty());
    EXPECT_EQ(popup.opacity(t0 + 6), 0);
}

TEST(PricePopup, OrderFollowsTheWatchlist) {
    PricePopup popup;
    popup.record({row("a", 1), row("b", 2), row("c", 3)}, t0);
    // order keeps only rows whose id is in the list, in the list's order; ids with no row are
    // ignored.
    popup.order({"c", "x", "a"});
    EXPECT_EQ(ids(popup), (std::vector<std::string>{"c", "a"}));
    popup.order({"y"});
    EXPECT_TRUE(popup.quotes().empty());
    EXPECT_EQ(popup.startedAt(), t0);  // kept, but nothing to show
    EXPECT_EQ(popup.opacity(t0 + 1), 0);
}

TEST(PricePopup, OpacityFollowsTheFadeCurve) {
    PricePopup popup;
    // With no rows opacity is 0; with rows it follows the curve PopupTiming checks, 0.5 at 0.09 s.
    EXPECT_EQ(popup.opacity(t0), 0);
    popup.record({row("a", 1)}, t0);
    EXPECT_NEAR(popup.opacity(t0 + 0.09), 0.5, 1e-9);
    EXPECT_EQ(popup.opacity(t0 + 4.8), 0);
    popup.animated = false;
    EXPECT_EQ(popup.opacity(t0 + 0.01), 1);
}

TEST(PricePopup, SizeGrowsWithRows) {
    struct Case { int count; double height; };
    // Height is 112 for up to one row and grows by 52 per row up to six, so 6 rows give 112 + 5 *
    // 52 = 372 and more rows are capped there.
    const Case cases[] = {{0, 112}, {1, 112}, {2, 164}, {6, 372}, {9, 372}};
    for (const auto& c : cases) EXPECT_EQ(PricePopup::size(c.count, false).height, c.height) << c.count;
    for (bool compact : {false, true})
        EXPECT_EQ(PricePopup::size(3, compact).width, MacDesign::size(3, compact).width);  // as wide as the widget
}

TEST(PricePopup, PlacementKeepsClearOfTheWidget) {
    const WidgetSize size{300, 372};
    const CardBounds work{0, 0, 1440, 900};
    struct Case {
        const char* name;
        CardBounds work;
        std::optional<CardBounds> occupied;
        bool bottom;
        CardBounds frame;
    };
    // The frames imply a 16-point inset and a 12-point gap from the widget. Top right is 1440 - 16
    // - 300 = 1124, and bottom is 900 - 16 - 372 = 512. A short or narrow area shrinks the frame
    // by the insets, as in 300 - 32 = 268. An overlapping widget pushes the popup below it (220 +
    // 12 = 232), above it (700 - 12 - 372 = 316) or, with no room there, to its left (1100 - 12 -
    // 300 = 788). A widget that only touches the frame at y = 388 counts as clear.
    const Case cases[] = {
        {"top right", work, std::nullopt, false, {1124, 16, 300, 372}},
        {"bottom right", work, std::nullopt, true, {1124, 512, 300, 372}},
        {"short work area", {0, 0, 1440, 300}, std::nullopt, false, {1124, 16, 300, 268}},
        {"narrow work area", {100, 50, 200, 900}, std::nullopt, false, {116, 66, 168, 372}},
        {"below a widget at the top", work, CardBounds{1100, 20, 320, 200}, false, {1124, 232, 300, 372}},
        {"left of a tall widget", work, CardBounds{1100, 20, 320, 600}, false, {788, 16, 300, 372}},
        {"above a widget at the bottom", work, CardBounds{1100, 700, 320, 180}, true, {1124, 316, 300, 372}},
        {"left of a tall widget at the bottom", work, CardBounds{1100, 100, 320, 780}, true, {788, 512, 300, 372}},
        {"touching edges do not overlap", work, CardBounds{1100, 388, 320, 200}, false, {1124, 16, 300, 372}},
        {"a widget elsewhere", work, CardBounds{0, 0, 320, 200}, false, {1124, 16, 300, 372}},
        {"offset work area", {-1440, -900, 1440, 900}, std::nullopt, false, {-316, -884, 300, 372}},
    };
    for (const auto& c : cases) EXPECT_EQ(PricePopup::placement(c.work, c.occupied, size, c.bottom), c.frame) << c.name;

    // The overload taking a row count sizes the popup itself and must give the same frame as
    // passing size(6, false).
    const auto viaCount = PricePopup::placement(work, std::nullopt, 6, false, false);
    EXPECT_EQ(viaCount, PricePopup::placement(work, std::nullopt, PricePopup::size(6, false), false));
}
