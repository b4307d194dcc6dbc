// The rate card's derived values, as tables of inputs and what the card shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/FittedPriceLine.h"
#include "Widget/WidgetSupport.h"

namespace qv {
namespace {

using namespace widgettest;

// The size passed to RateCardModel::make for standard-layout cases; the Persian badge position is
// checked against its width.
const QSizeF standardSize(159, 92);
// The size for compact-layout cases; the stale marker's Persian position is checked as this width
// less 3.
const QSizeF compactSize(312, 44);

// The em dash the card shows in place of a price or chip it cannot show.
QString dash() { return QStringLiteral("—"); }

// One row of the quote table: a change applied to the default card, and what the model must then
// derive.
struct Expect {
    const char* name;
    std::function<void(RateCardInput&)> change;
    QString price;
    QString chip;
    bool stale;
    // Expected movement sign: 1 for the default upward card, 0 whenever the quote is stale or the
    // input's movement is 0, as the rows show.
    int direction;
    bool copy;   // Copy price enabled
    bool share;  // Share price offered
    bool moving; // badge shakes and card pulses
};

// Each row starts from the default card, a fresh 60,000 quote up 1.5%, and changes one input. A
// zero or negative price shows a dash but keeps the Delayed chip, while a missing price or a
// missing quote dashes the chip too.
TEST(RateCardModel, DerivedValuesForEachKindOfQuote) {
    const Expect cases[] = {
        {"fresh and moving", [](RateCardInput&) {}, "60,000", "↗ 1.5%", false, 1, true, true, true},
        {"no quote", [](RateCardInput& in) { in.rate.reset(); }, dash(), dash(), true, 0, false, false, false},
        {"stale with a price", [](RateCardInput& in) { in.rate->isStale = true; }, "60,000", "Delayed", true, 0, true,
         true, false},
        {"too old", [](RateCardInput& in) { in.now = in.now + 421; }, "60,000", "Delayed", true, 0, true, true, false},
        {"stale without a price", [](RateCardInput& in) { in.rate->price.reset(); }, dash(), dash(), true, 0, false,
         false, false},
        {"zero price", [](RateCardInput& in) { in.rate->price = 0; }, dash(), "Delayed", true, 0, false, false, false},
        {"negative price", [](RateCardInput& in) { in.rate->price = -5; }, dash(), "Delayed", true, 0, false, false,
         false},
        {"no change percent", [](RateCardInput& in) { in.rate->changePercent.reset(); }, "60,000", dash(), false, 1,
         true, true, true},
        {"another source in a preview",
         [](RateCardInput& in) {
             // With the source switched and the preview flag off, the card has nothing it can
             // show: dashes, stale, and no copy or share.
             in.preferences.source = "bonbast";
             in.interactive = false;
         },
         dash(), dash(), true, 0, false, false, false},
        {"no movement highlight", [](RateCardInput& in) { in.movement = 0; }, "60,000", "↗ 1.5%", false, 0, true, true,
         true},
        {"reduced motion", [](RateCardInput& in) { in.reduceMotion = true; }, "60,000", "↗ 1.5%", false, 1, true, true,
         false},
        {"preview", [](RateCardInput& in) { in.interactive = false; }, "60,000", "↗ 1.5%", false, 1, false, false,
         false},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own default input, so changes from earlier rows never carry over.
        RateCardInput in = card();
        c.change(in);
        const RateCardModel m = RateCardModel::make(in, standardSize);
        EXPECT_EQ(m.price, c.price);
        EXPECT_EQ(m.chip, c.chip);
        EXPECT_EQ(m.stale, c.stale);
        EXPECT_EQ(m.direction, c.direction);
        EXPECT_EQ(m.menu.copyEnabled, c.copy);
        EXPECT_EQ(m.menu.shareVisible, c.share);
        // History follows the interactive flag directly, so it is checked against the input rather
        // than a column.
        EXPECT_EQ(m.menu.historyEnabled, in.interactive);
        // Motion and scale must agree: a moving card both shakes its badge and pulses to a scale
        // other than 1.
        EXPECT_EQ(m.motion == BadgeMotion::still, !c.moving);
        EXPECT_EQ(m.scale != 1, c.moving);
        // Any stale card, with or without a price, draws its price in the palette's secondary
        // colour.
        if (c.stale) {
            EXPECT_EQ(m.priceColor, in.palette.secondary);
        }
    }
}

// Tether's dollar price of 1.0 is not what the card shows; its toman price is, and that price also
// forms the share text.
TEST(RateCardModel, TetherShowsItsTomanPriceAndOffersOnlyWhatItCanCopy) {
    RateCardInput in = card("tether");
    in.rate->price = 1.0;
    in.rate->tomanPrice = 61500;
    RateCardModel m = RateCardModel::make(in, standardSize);
    EXPECT_EQ(m.price, "61,500");
    EXPECT_EQ(m.unit, "toman");
    EXPECT_EQ(m.shareText, "Tether · 61,500 toman");
    EXPECT_TRUE(m.menu.copyEnabled);

    // A dollar price without a toman price: the card shows "—", so nothing is copied or shared.
    in.rate->tomanPrice.reset();
    // Without a toman price the price becomes a dash, yet the card is not stale: the quote is
    // fresh but cannot be shown.
    m = RateCardModel::make(in, standardSize);
    EXPECT_EQ(m.price, dash());
    EXPECT_FALSE(m.stale);
    EXPECT_FALSE(m.menu.copyEnabled);
    EXPECT_FALSE(m.menu.shareVisible);
}

// An id missing from the catalog leaves the asset empty, so the title falls back to the raw id and
// the unit to an empty string.
TEST(RateCardModel, AnAssetMissingFromTheCatalogShowsItsId) {
    RateCardInput in = card("xyz-unknown");
    ASSERT_FALSE(in.asset);
    const RateCardModel m = RateCardModel::make(in, standardSize);
    EXPECT_EQ(m.title, "xyz-unknown");
    EXPECT_EQ(m.unit, "");
    EXPECT_EQ(m.shareText, "xyz-unknown · 60,000 ");  // the empty unit still follows its blank
    EXPECT_TRUE(m.accessibleName.startsWith("xyz-unknown, 60,000, "));
}

// The accessible name joins title, price and a freshness word with commas; the description carries
// the chip text.
TEST(RateCardModel, AccessibleTextNamesAssetPriceFreshnessAndMovement) {
    RateCardInput in = card();
    RateCardModel m = RateCardModel::make(in, standardSize);
    EXPECT_EQ(m.accessibleName, "US Dollar, 60,000, Fresh");
    EXPECT_EQ(m.accessibleDescription, "↗ 1.5%");
    EXPECT_EQ(m.shareText, "US Dollar · 60,000 toman");

    // The freshness word follows the saved language, the title the card's own.
    in.storeLanguage = Language::persian;
    // Making the quote stale turns the freshness word into the store language's form and empties
    // the description.
    in.rate->isStale = true;
    m = RateCardModel::make(in, standardSize);
    EXPECT_EQ(m.accessibleName, QString::fromUtf8("US Dollar, 60,000, با تأخیر"));
    EXPECT_EQ(m.accessibleDescription, "");
    EXPECT_EQ(m.menu.copy, QString::fromUtf8("کپی قیمت"));
    EXPECT_EQ(m.menu.share, QString::fromUtf8("اشتراک\u200cگذاری قیمت"));
    // The menu follows the store language as well, so it is laid out right to left.
    EXPECT_TRUE(m.menu.rtl);
}

// With Persian preferences the price uses Persian digits but keeps the comma grouping shown below.
TEST(RateCardModel, PersianTextsAndDigits) {
    const Preferences p = settings("fa");
    RateCardInput in = card("usd-irt", p);
    const RateCardModel m = RateCardModel::make(in, standardSize);
    EXPECT_EQ(m.price, QString::fromUtf8("۶۰,۰۰۰"));
    EXPECT_EQ(m.unit, QString::fromUtf8("تومان"));
    EXPECT_EQ(m.accessibleName, QString::fromUtf8("دلار آمریکا, ۶۰,۰۰۰, به\u200cروز"));
    in.rate->isStale = true;
    EXPECT_EQ(RateCardModel::make(in, standardSize).chip, QString::fromUtf8("با تأخیر"));
}

// In the standard layout the price blends from foreground toward the movement's side, and the
// trend blends toward the change's sign, both by strength. The fill stays a fixed 2.5% accent
// tint.
TEST(RateCardModel, StandardLayoutTintsThePriceAndTrendNotTheFill) {
    RateCardInput in = card();
    const Palette& pal = in.palette;
    struct Case {
        double strength;
        double change;
        int movement;
    } cases[] = {{1, 1.5, 1}, {0.5, -2, -1}, {0, 3, 1}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        in.strength = c.strength;
        in.rate->changePercent = c.change;
        in.movement = c.movement;
        const RateCardModel m = RateCardModel::make(in, standardSize);
        // Movement alone picks the price's side: positive when above 0, otherwise negative, even
        // where the change's sign disagrees.
        const QColor side = c.movement > 0 ? pal.positive : pal.negative;
        // A change of exactly 0 targets secondary, so in the last row the trend colour does not
        // move at all.
        const QColor target = c.change > 0 ? pal.positive : c.change < 0 ? pal.negative : pal.secondary;
        EXPECT_EQ(m.priceColor, Colors::blended(pal.foreground, side, c.strength));
        EXPECT_EQ(m.trendColor, Colors::blended(pal.secondary, target, c.strength));
        EXPECT_EQ(m.cardColor, Colors::blended(pal.card, pal.accent, 0.025));
        EXPECT_FALSE(m.staleMarker);
    }
}

// Steps a smoothstep strength from 1 to 0 over 50 ticks and counts distinct models. The bounds
// below hold only if make rounds its colours into steps, so that neighbouring ticks often give
// equal models.
TEST(RateCardModel, AFadeRepaintsInSmallEvenSteps) {
    // The 2 s smoothstep fade of a highlight, sampled at the store's 25 ticks a second.
    RateCardInput in = card();
    in.movement = 1;
    in.rate->changePercent = 1.5;
    int looks = 0;
    int widest = 0;
    RateCardModel last = RateCardModel::make(in, standardSize);
    for (int tick = 1; tick <= 50; ++tick) {
        // x falls from 0.98 at tick 1 to 0 at tick 50; at tick 25, x = 0.5 gives a strength of 0.5
        // * 0.5 * 2 = 0.5.
        const double x = 1 - tick / 50.0;
        in.strength = x * x * (3 - 2 * x);
        const RateCardModel m = RateCardModel::make(in, standardSize);
        // A model equal to the last one needs no repaint, so it does not count as a look.
        if (m == last) continue;
        ++looks;
        // Takes the largest single-channel step of either tinted colour between consecutive
        // distinct looks.
        for (auto [a, b] : {std::pair{m.priceColor, last.priceColor}, std::pair{m.trendColor, last.trendColor}})
            widest = std::max({widest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                               std::abs(a.blue() - b.blue())});
        last = m;
    }
    EXPECT_LE(looks, 25);   // the card repaints at most every other tick
    EXPECT_GE(looks, 20);   // and often enough to move smoothly
    EXPECT_LE(widest, 16);  // no step jumps by more than a few levels
    // At tick 50 the strength is exactly 0, so the price must be back to the plain foreground.
    EXPECT_EQ(last.priceColor, in.palette.foreground);
}

// Compact cards tint the fill instead, by 18% of strength toward the movement's side: here 0.5 *
// 0.18 = 0.09 toward negative. The price stays plain.
TEST(RateCardModel, CompactLayoutTintsTheFillAndMarksStaleQuotes) {
    RateCardInput in = card("usd-irt", settings("en", true));
    const Palette& pal = in.palette;
    in.movement = -1;
    in.strength = 0.5;
    RateCardModel m = RateCardModel::make(in, compactSize);
    EXPECT_EQ(m.cardColor, Colors::blended(pal.card, pal.negative, 0.5 * 0.18));
    EXPECT_EQ(m.priceColor, pal.foreground);
    EXPECT_FALSE(m.staleMarker);
    EXPECT_EQ(m.radius, 7);
    EXPECT_TRUE(m.sparkFrame.isEmpty());

    // A stale quote drops the fill tint and adds a marker 2 wide and 16 tall, coloured with the
    // palette's negative.
    in.rate->isStale = true;
    m = RateCardModel::make(in, compactSize);
    EXPECT_EQ(m.cardColor, pal.card);
    ASSERT_TRUE(m.staleMarker);
    EXPECT_EQ(*m.staleMarker, QRectF(1, 14, 2, 16));  // at the leading edge
    EXPECT_EQ(m.staleMarkerColor, pal.negative);

    // Persian moves the marker to the far edge: x = 312 - 3 = 309, the mirror of a 2-wide marker
    // at x 1.
    in.preferences.language = Language::persian;
    m = RateCardModel::make(in, compactSize);
    EXPECT_EQ(*m.staleMarker, QRectF(compactSize.width() - 3, 14, 2, 16));

    // Removing the price removes the marker, although isStale stays set.
    in.rate->price.reset();  // no price: no marker
    EXPECT_FALSE(RateCardModel::make(in, compactSize).staleMarker);
}

// Gold and coin ids share one tint and silver has another; other assets fall back to the accent
// passed in.
TEST(RateCardModel, FamilyTintsAndHover) {
    const QColor accent(0x76, 0x67, 0xDC);
    EXPECT_EQ(assetTint("gold-18k", accent), Colors::fromHex("#D9B776"));
    EXPECT_EQ(assetTint("coin-emami", accent), Colors::fromHex("#D9B776"));
    EXPECT_EQ(assetTint("silver-ounce", accent), Colors::fromHex("#9DAFBA"));
    EXPECT_EQ(assetTint("usd-irt", accent), accent);

    RateCardInput in = card("gold-18k");
    const Palette& pal = in.palette;
    RateCardModel m = RateCardModel::make(in, standardSize);
    EXPECT_EQ(m.cardColor, Colors::blended(pal.card, Colors::fromHex("#D9B776"), 0.025));
    EXPECT_EQ(m.borderColor, Colors::withOpacity(pal.border, 0.45));
    // Hovering blends the already tinted fill a further 8% toward the accent and changes the
    // border to the accent at 35% opacity.
    in.hovering = true;
    m = RateCardModel::make(in, standardSize);
    EXPECT_EQ(m.cardColor, Colors::blended(Colors::blended(pal.card, Colors::fromHex("#D9B776"), 0.025), pal.accent, 0.08));
    EXPECT_EQ(m.borderColor, Colors::withOpacity(pal.accent, 0.35));
    // The model's hovering flag is set only for interactive cards.
    in.interactive = false;  // a preview never highlights
    EXPECT_FALSE(RateCardModel::make(in, standardSize).hovering);
}

// Persian puts the badge after the title and mirrors its x about the card width. The sparkline and
// chip keep their English positions, and the chip stays to the right of the sparkline.
TEST(RateCardModel, PersianMirrorsTheNameLineButNotTheTrendRow) {
    const RateCardModel en = RateCardModel::make(card("usd-irt", settings("en")), standardSize);
    const RateCardModel fa = RateCardModel::make(card("usd-irt", settings("fa")), standardSize);
    EXPECT_LT(en.badgeFrame.left(), en.titleFrame.left());
    EXPECT_GT(fa.badgeFrame.left(), fa.titleFrame.left());
    // With width 159, an English badge at left 10 gives a Persian badge whose right edge is 149.
    EXPECT_DOUBLE_EQ(fa.badgeFrame.right(), standardSize.width() - en.badgeFrame.left());
    EXPECT_EQ(fa.sparkFrame, en.sparkFrame);
    EXPECT_EQ(fa.chipFrame, en.chipFrame);
    EXPECT_GT(en.chipFrame.left(), en.sparkFrame.right());
    // The gradient starts at the leading corner: the left for English, the right for Persian.
    EXPECT_EQ(en.gradientStart, QPointF(0, 0));
    EXPECT_EQ(fa.gradientStart, QPointF(standardSize.width(), 0));
    // Every part stays inside the card.
    for (const RateCardModel* m : {&en, &fa})
        for (const QRectF& r : {m->badgeFrame, m->titleFrame, m->priceFrame, m->sparkFrame, m->chipFrame})
            EXPECT_TRUE(QRectF(QPointF(0, 0), standardSize).contains(r)) << r.x() << "," << r.y();
}

// A 12-digit price fits by shrinking its font below the preferred size, without eliding.
TEST(RateCardModel, AWidePriceShrinksAndAnImpossibleOneIsCut) {
    RateCardInput in = card();
    in.rate->price = 123456789012.0;
    RateCardModel m = RateCardModel::make(in, standardSize);
    EXPECT_FALSE(m.priceElided);
    const FittedPriceLine line{m.price, m.unit, false, Language::english, m.priceColor, m.secondary};
    const double size = line.layout(m.priceFrame).priceFont;
    EXPECT_LT(size, FittedPriceLine::preferredSize(false));
    // The font size moves in quarter points: 13.25 passes, but 13.3 fails because 53.2 is not
    // whole.
    EXPECT_EQ(size * 4, std::floor(size * 4));  // quarter points

    // 1e60 cannot fit a 60-wide card at any size, so the price is cut and ends in an ellipsis.
    in.rate->price = 1e60;  // wider than the card even at the smallest size
    m = RateCardModel::make(in, QSizeF(60, 92));
    EXPECT_TRUE(m.priceElided);
    EXPECT_TRUE(m.price.endsWith(QStringLiteral("…")));
}

// The default card has three trail points. Switching the source hides the trail, since the quote
// is then not of the card's source.
TEST(RateCardModel, TheTrailShowsOnlyWithAQuoteOfTheCardsSource) {
    RateCardInput in = card();
    EXPECT_EQ(RateCardModel::make(in, standardSize).trail.size(), 3u);
    in.preferences.source = "tgju";
    EXPECT_TRUE(RateCardModel::make(in, standardSize).trail.empty());
}

}  // namespace
}  // namespace qv
