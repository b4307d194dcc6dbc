/*
 * Tests NativeRatesModel, which lays out the rates face from a snapshot. It places card frames in
 * a grid and sizes each card's metrics. It also builds the footer with its status, dot and title,
 * and gives each card its price, colour, link and accessibility text. Each test starts from a face
 * fixture, overrides assets and rates, and lays out in the family size less 28 points of padding.
 */
#include <gtest/gtest.h>

#include <set>

#include "FaceFixtures.h"
#include "NativeWidgetsUI/Rates/NativeRatesModel.h"
#include "NativeWidgetsUI/WidgetFamily.h"
#include "WidgetCore/WidgetSnapshot.h"

using namespace qv;

namespace {

// The content of each family: its size less the entry's padding.
QSizeF content(WidgetFamily family) { return familySize(family) - QSizeF(28, 28); }

// The small and large flags are derived from the family, and the date defaults to the fixture's;
// this date decides which rates are fresh.
NativeRatesModel make(const WidgetSnapshot& s, WidgetFamily family, bool placeholder = false, bool preview = false,
                      Instant date = test::faceDate()) {
    return NativeRatesModel::make(
        s, {date, family == WidgetFamily::small, family == WidgetFamily::large, placeholder, preview, false},
        content(family));
}

std::string str(const QString& s) { return s.toStdString(); }

}  // namespace

// Cards keep the asset order. Small shows at most 4 cards in 2 rows, medium and large at most 6 in
// 3 rows, and fewer assets give fewer cards. The footer font is 8 in small and 9 otherwise.
TEST(NativeRatesModel, VisibleCardsPerFamilyAndTheirGrid) {
    struct Case {
        WidgetFamily family;
        const char* language;
        std::vector<std::string> assets;
        std::size_t cards;
        int rows;
        double footerSize;
    };
    const std::vector<std::string> six = {"usd-irt", "eur-irt", "gold-18k", "coin-emami", "tether", "bitcoin"};
    const Case cases[] = {
        {WidgetFamily::small, "en", six, 4, 2, 8},
        {WidgetFamily::medium, "en", six, 6, 3, 9},
        {WidgetFamily::large, "fa", six, 6, 3, 9},
        {WidgetFamily::large, "en", {"usd-irt", "eur-irt", "gold-18k", "coin-emami", "tether"}, 5, 3, 9},
        {WidgetFamily::small, "en", {"usd-irt"}, 1, 1, 8},
        {WidgetFamily::medium, "en", {}, 0, 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(familyName(c.family)) + " " + c.language + " " + std::to_string(c.assets.size()));
        WidgetSnapshot s = test::faceSnapshot(c.language);
        s.preferences.assets = c.assets;
        const auto m = make(s, c.family);
        ASSERT_EQ(m.cards.size(), c.cards);
        EXPECT_EQ(m.footer.font.size, c.footerSize);
        for (std::size_t i = 0; i < m.cards.size(); ++i) {
            EXPECT_EQ(m.cards[i].id, c.assets[i]);
            EXPECT_TRUE(m.cardArea.contains(m.cards[i].frame)) << i;
        }
        // The footer sits below the cards, 5 points apart.
        EXPECT_DOUBLE_EQ(m.cardArea.bottom() + 5, m.footer.frame.top());
        // The footer's bottom is the content's bottom edge, so the card area ends 5 points above
        // the footer.
        EXPECT_DOUBLE_EQ(m.footer.frame.bottom(), content(c.family).height());
        // With no cards there are no rows to count.
        if (c.cards == 0) continue;
        // Rows are counted by the distinct tops of the card frames.
        std::set<double> tops;
        for (const auto& card : m.cards) tops.insert(card.frame.top());
        EXPECT_EQ(int(tops.size()), c.rows);
    }
}

// Five assets make an odd last card: in Persian the first asset takes the right column, in both
// languages the fifth card is centred.
TEST(NativeRatesModel, PersianMirrorsTheColumnsAndCentresAnOddLastCard) {
    WidgetSnapshot s = test::faceSnapshot("fa");
    s.preferences.assets = {"usd-irt", "eur-irt", "gold-18k", "coin-emami", "tether"};
    const auto fa = make(s, WidgetFamily::large);
    EXPECT_GT(fa.cards[0].frame.left(), fa.cards[1].frame.left()) << "the first asset in the right column";
    EXPECT_DOUBLE_EQ(fa.cards[4].frame.center().x(), fa.cardArea.center().x());
    s.preferences.language = Language::english;
    const auto en = make(s, WidgetFamily::large);
    EXPECT_LT(en.cards[0].frame.left(), en.cards[1].frame.left());
    EXPECT_DOUBLE_EQ(en.cards[4].frame.center().x(), en.cardArea.center().x());
    // A single card fills the area, with the larger logo and price limits.
    s.preferences.assets = {"gold-18k"};
    const auto one = make(s, WidgetFamily::large);
    EXPECT_EQ(one.cards[0].frame, one.cardArea);
    EXPECT_EQ(one.cards[0].logoSide, 84);
    // A single card takes 0.26 of the area's height as its price size, capped at 44.
    EXPECT_EQ(one.cards[0].priceSize, std::min(0.26 * one.cardArea.height(), 44.0));
}

// In these rows the logo is 0.35 of the height (30 gives 10.5) up to 48, or 84 for a single card.
// The radius is 0.28 of the height (30 gives 8.4) up to 22. The price is 0.26 of the height,
// between the minimum and 28, or 44 for a single card: 80 gives 20.8, while 30 gives 7.8 raised to
// 10, or to 8 for the compact tether.
TEST(NativeRatesModel, CardMetricsFollowTheCardSize) {
    struct Case {
        const char* id;
        double width, height;
        bool single;
        bool compact;
        double minimum, logo, price, vertical, radius, spacing;
    };
    const Case cases[] = {
        {"tether", 150, 50, false, true, 8, 17.5, 13, 1, 14, 1},
        {"usd-irt", 150, 50, false, false, 10, 17.5, 13, 4, 14, 2},
        {"usd-irt", 150, 30, false, false, 10, 10.5, 10, 2, 8.4, 2},
        {"tether", 150, 30, false, true, 8, 10.5, 8, 1, 8.4, 1},
        {"tether", 150, 80, false, false, 10, 28, 20.8, 4, 22, 3},
        {"gold-18k", 300, 300, true, false, 10, 84, 44, 4, 22, 8},
        {"gold-18k", 300, 300, false, false, 10, 48, 28, 4, 22, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto card = NativeRatesModel::metrics(c.id, {c.width, c.height}, c.single);
        EXPECT_EQ(card.compact, c.compact);
        EXPECT_DOUBLE_EQ(card.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(card.logoSide, c.logo);
        EXPECT_DOUBLE_EQ(card.priceSize, c.price);
        EXPECT_DOUBLE_EQ(card.verticalPadding, c.vertical);
        // Horizontal padding is 5 in every row.
        EXPECT_DOUBLE_EQ(card.horizontalPadding, 5);
        EXPECT_DOUBLE_EQ(card.cornerRadius, c.radius);
        EXPECT_DOUBLE_EQ(card.spacing, c.spacing);
    }
}

// Per the table, one fresh watched rate gives Updated and a positive dot; only stale rates give
// Delayed; no rates ask to open the app; placeholder and preview show the sample text without a
// dot; only preview adds the sample suffix to the title.
TEST(NativeRatesModel, StatusFooterAndDot) {
    const Instant date = test::faceDate();
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::pair<std::string, bool>> rates;  // id, stale
        bool placeholder, preview;
        const char* status;
        const char* title;
        bool dot;
        bool positive;
    };
    const Case cases[] = {
        {"one fresh", "en", {{"usd-irt", false}, {"eur-irt", true}}, false, false, "Updated 14:19:40", "Quillaven", true, true},
        {"all stale", "en", {{"usd-irt", true}, {"eur-irt", true}}, false, false, "Delayed · 14:19:40", "Quillaven", true, false},
        {"no rates", "en", {}, false, false, "Open the app to receive prices", "Quillaven", true, false},
        {"preview", "en", {{"usd-irt", false}}, false, true, "Widget preview; sample prices", "Quillaven · Sample", false, true},
        {"placeholder", "en", {{"usd-irt", false}}, true, false, "Widget preview; sample prices", "Quillaven", false, true},
        {"fresh fa", "fa", {{"usd-irt", false}}, false, false, "بروزرسانی ۱۴:۱۹:۴۰", "Quillaven", true, true},
        {"stale fa", "fa", {{"usd-irt", true}}, false, false, "نرخ با تأخیر · ۱۴:۱۹:۴۰", "Quillaven", true, false},
        {"no rates fa", "fa", {}, false, false, "برای دریافت نرخ، برنامه را باز کنید", "Quillaven", true, false},
        {"preview fa", "fa", {}, false, true, "پیش‌نمایش ویجت؛ نرخ‌های نمونه", "Quillaven · نمونه", false, false},
        // A fresh rate of an asset that is not watched counts for the status, not for the dot.
        {"unwatched fresh", "en", {{"aed-irt", false}}, false, false, "Delayed · 14:19:40", "Quillaven", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetSnapshot s = test::faceSnapshot(c.language);
        s.preferences.assets = {"usd-irt", "eur-irt"};
        // Rates are rebuilt for each case: every quote is 30 seconds old, stale only as the case
        // says.
        s.rates.clear();
        for (const auto& [id, stale] : c.rates) s.rates[id] = test::quote(id, 1000, date - 30, stale);
        const auto m = make(s, WidgetFamily::medium, c.placeholder, c.preview);
        EXPECT_EQ(str(m.status), c.status);
        EXPECT_EQ(str(m.footer.title), c.title);
        EXPECT_EQ(m.footer.dot, c.dot);
        if (c.dot) {
            // The dot is the positive colour when positive, otherwise the secondary colour.
            EXPECT_EQ(m.footer.dotColor, c.positive ? m.colors.positive : m.colors.secondary);
        }
        EXPECT_EQ(m.footer.help, m.status);
        // The accessibility label is the fixed application name, a full stop, then the status.
        EXPECT_EQ(str(m.footer.accessibilityLabel), std::string("Quillaven. ") + c.status);
        // Cards are redacted exactly when the face is a placeholder.
        for (const auto& card : m.cards) EXPECT_EQ(card.redacted, c.placeholder);
    }
}

// The 4 x 4 dot sits at the trailing end: the right edge in English, the left edge in Persian.
TEST(NativeRatesModel, FooterDotAtTheTrailingEnd) {
    const auto en = make(test::faceSnapshot("en"), WidgetFamily::medium);
    EXPECT_DOUBLE_EQ(en.footer.dotFrame.right(), en.footer.frame.right());
    const auto fa = make(test::faceSnapshot("fa"), WidgetFamily::medium);
    EXPECT_DOUBLE_EQ(fa.footer.dotFrame.left(), fa.footer.frame.left());
    EXPECT_EQ(fa.footer.dotFrame.size(), QSizeF(4, 4));
}

TEST(NativeRatesModel, CardsPricesColoursAndAccessibility) {
    const Instant date = test::faceDate();
    WidgetSnapshot s = test::faceSnapshot("en");
    // The assets cover a fresh toman price, a dollar-pegged price shown in toman, a stale USD
    // price, an asset with no rate and an unknown asset.
    s.preferences.assets = {"usd-irt", "tether", "bitcoin", "gold-24k", "made-up"};
    s.rates["usd-irt"] = test::quote("usd-irt", 112850, date - 419);
    s.rates["tether"] = test::quote("tether", 1.0002, date - 30);  // toman price 112,850
    s.rates["bitcoin"] = test::quote("bitcoin", 87412.37, date - 30, true);
    s.rates["made-up"] = test::quote("made-up", 5, date - 30);
    const auto m = make(s, WidgetFamily::large);
    struct Row {
        const char* price;
        bool fresh;
        const char* label;
        bool artwork;
    };
    const Row rows[] = {
        {"112,850", true, "US Dollar, 112,850, toman", true},
        {"112,850", true, "Tether, 112,850, toman", true},
        {"87,412.37", false, "Bitcoin, 87,412.37, USD, Delayed price", true},
        {"—", false, "24K Gold, —, toman, Delayed price", true},
        {"5", true, "made-up, 5", false},
    };
    // Prices use thousands separators. An asset without a rate shows a dash and counts as delayed.
    // The unknown asset has no artwork and no unit in its label.
    ASSERT_EQ(m.cards.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& card = m.cards[i];
        SCOPED_TRACE(card.id);
        EXPECT_EQ(str(card.price), rows[i].price);
        EXPECT_EQ(card.fresh, rows[i].fresh);
        EXPECT_EQ(card.priceColor, rows[i].fresh ? m.colors.foreground : m.colors.secondary);
        EXPECT_EQ(card.artwork.has_value(), rows[i].artwork);
        EXPECT_EQ(card.link, "quillaven://history?id=" + card.id);
        EXPECT_EQ(str(card.accessibilityHint), "Open price history");
        EXPECT_EQ(card.priceFont.kind, FaceFont::Kind::price);
        // link() hit-tests a point: inside a card it returns that card's link, and outside every
        // card it returns nothing.
        EXPECT_EQ(m.link(card.frame.center()), card.link);
        EXPECT_TRUE(card.frame.contains(card.logoFrame));
        EXPECT_TRUE(card.frame.contains(card.priceFrame.center()));
    }
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(str(m.cards[i].accessibilityLabel), rows[i].label);
    EXPECT_FALSE(m.link(QPointF(-5, -5)));

    // Staleness is judged at the entry's date: one second later the dollar is delayed.
    const auto later = make(s, WidgetFamily::large, false, false, date + 2);
    EXPECT_FALSE(later.cards[0].fresh);

    // Persian: Persian digits in the bold face, Persian texts.
    s.preferences.language = Language::persian;
    const auto fa = make(s, WidgetFamily::large);
    // Persian keeps the comma grouping but uses Persian digits, drawn in the language's bold face
    // rather than the price face.
    EXPECT_EQ(str(fa.cards[0].price), "۱۱۲,۸۵۰");
    EXPECT_EQ(fa.cards[0].priceFont.kind, FaceFont::Kind::face);
    EXPECT_TRUE(fa.cards[0].priceFont.bold());
    EXPECT_EQ(str(fa.cards[2].accessibilityLabel).find("نرخ با تأخیر") != std::string::npos, true);
    EXPECT_EQ(str(fa.cards[0].accessibilityHint), "نمایش تاریخچه نرخ");
}

// Even with no rates, every placeholder card is redacted and priced in the foreground colour, not
// the secondary colour used for delayed prices.
TEST(NativeRatesModel, PlaceholderDrawsPricesInThePrimaryColour) {
    WidgetSnapshot s = test::faceSnapshot("en");
    s.rates.clear();
    const auto m = make(s, WidgetFamily::small, true, false);
    for (const auto& card : m.cards) {
        EXPECT_TRUE(card.redacted);
        EXPECT_EQ(card.priceColor, m.colors.foreground);
    }
}
