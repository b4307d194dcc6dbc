/*
 * Tests the rate menu in two layers. RateMenuModel::make turns preferences, market state,
 * connection state and the transparency setting into rows and texts, and RateMenuWindow shows that
 * model for an AppStore and calls a RateMenuActions callback for each control. The window tests
 * take a store from a StoreHarness with four priced assets and log every action name into calls,
 * so each click can be checked to run exactly one operation. The screenshot test writes one image
 * per language and light or dark look.
 */
#include <cmath>
#include <filesystem>
#include <limits>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Appearance.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Launch/RateMenuModel.h"
#include "Taldorix/Launch/RateMenuView.h"
#include "WidgetCore/Asset.h"

namespace qv {
namespace {

using testsupport::quoteAt;

// Keys each rate by its id, so a later rate with the same id replaces an earlier one.
MarketState marketOf(std::vector<Rate> rates) {
    MarketState m;
    for (auto& r : rates) m.rates[r.id] = r;
    return m;
}

// The catalog is read once from a throwaway StoreHarness and kept as a copy in a function-local
// static that every model test shares.
const std::vector<Asset>& catalog() {
    static const std::vector<Asset> assets = [] {
        testsupport::StoreHarness h;
        return h.environment().catalog;
    }();
    return assets;
}

// Rows follow p.assets in order, including an id with no catalog entry, which shows its raw id as
// title and has no dollar line. noValue is taken from a model built with no market, so the cases
// don't depend on the placeholder's text.
TEST(RateMenuModel, RowsFollowTheWatchListWithPlaceholdersForMissingValues) {
    Preferences p;
    p.language = Language::english;
    p.assets = {"usd-irt", "no-such-asset", "tether", "eur-irt"};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        MarketState market;
        std::string usd;
        std::string tetherPrice;
        std::string tetherDollar;
    };
    const RateMenuModel none = RateMenuModel::make(p, {}, catalog(), false, false);
    const std::string noValue = none.rows[0].price;
    const std::vector<Case> cases = {
        {"no quotes at all", {}, noValue, noValue + " toman", "1 USDT = — USD"},
        {"zero, negative and not-a-number count as no value",
         marketOf({quoteAt("usd-irt", 0, Instant{}), quoteAt("tether", 1.0, Instant{}, -5.0), quoteAt("eur-irt", nan, Instant{})}), noValue,
         noValue + " toman", ""},
        {"live quotes", marketOf({quoteAt("usd-irt", 61250, Instant{}), quoteAt("tether", 1.0, Instant{}, 62000)}), "61,250",
         "62,000 toman", ""},
    };
    for (const auto& c : cases) {
        const RateMenuModel m = RateMenuModel::make(p, c.market, catalog(), true, false);
        ASSERT_EQ(m.rows.size(), 4u) << c.name;
        EXPECT_EQ(m.rows[0].title, "US Dollar") << c.name;
        // The dollar price only has to contain the expected text, not equal it.
        EXPECT_NE(m.rows[0].price.find(c.usd), std::string::npos) << c.name << ": " << m.rows[0].price;
        EXPECT_EQ(m.rows[1].title, "no-such-asset") << c.name;
        EXPECT_FALSE(m.rows[1].dollarLine) << c.name;
        EXPECT_EQ(m.rows[2].price, c.tetherPrice) << c.name;
        ASSERT_TRUE(m.rows[2].dollarLine) << c.name;
        // An empty tetherDollar means only that the tether dollar line exists is checked.
        if (!c.tetherDollar.empty()) {
            EXPECT_EQ(*m.rows[2].dollarLine, c.tetherDollar) << c.name;
        }
        EXPECT_EQ(m.rows[3].price, noValue) << c.name;
    }
    // An empty watch list yields no rows at all.
    p.assets.clear();
    EXPECT_TRUE(RateMenuModel::make(p, {}, catalog(), true, false).rows.empty());
}

// Right-to-left Persian takes the left chevron. Reducing transparency turns the material off and
// makes the background fully opaque (1.0 instead of 0.95). Connection state picks the label and
// tooltip in the chosen language.
TEST(RateMenuModel, LanguageConnectionAndTransparencyChooseTextsAndLooks) {
    struct Case {
        Language language;
        bool connected;
        bool reduceTransparency;
        std::string chevron;
        std::string label;
        std::string tooltip;
        std::string quit;
        double opacity;
    };
    const std::vector<Case> cases = {
        {Language::english, true, false, "chevron.right", "Connected", "Connected to live prices", "Quit", 0.95},
        {Language::english, false, true, "chevron.right", "Disconnected", "Reconnecting", "Quit", 1.0},
        {Language::persian, true, false, "chevron.left", "متصل", "متصل به نرخ\u200cهای زنده", "خروج", 0.95},
        {Language::persian, false, false, "chevron.left", "قطع", "در حال اتصال مجدد", "خروج", 0.95},
    };
    for (const auto& c : cases) {
        Preferences p;
        p.language = c.language;
        const RateMenuModel m = RateMenuModel::make(p, {}, catalog(), c.connected, c.reduceTransparency);
        EXPECT_EQ(m.chevron, c.chevron);
        EXPECT_EQ(m.connectionLabel, c.label);
        EXPECT_EQ(m.connectionTooltip, c.tooltip);
        EXPECT_EQ(m.quit, c.quit);
        EXPECT_EQ(m.backgroundOpacity, c.opacity);
        EXPECT_EQ(m.material, !c.reduceTransparency);
        // The first and the last quick action both open Settings; the titles are tooltips only.
        EXPECT_EQ(m.quick[0].symbol, "square.grid.2x2");
        EXPECT_EQ(m.quick[3].symbol, "slider.horizontal.3");
    }
}

class RateMenuWindowTest : public ::testing::Test {
protected:
    // The screenshot test sets a process-wide appearance override, and clearing it here keeps a
    // dark look from leaking into later tests.
    void TearDown() override { Appearance::setOverride(std::nullopt); }

    AppStore& store(Language language) {
        Preferences p;
        p.language = language;
        p.assets = {"usd-irt", "eur-irt", "gold-18k", "tether"};
        AppStore& s = harness.make(p);
        // Gives every watched asset a price, so each row has a live value.
        harness.applyPrices({{"usd-irt", 61250}, {"eur-irt", 66780}, {"gold-18k", 5120000}, {"tether", 62000}});
        return s;
    }

    // Every action appends a fixed label, and history also adds the asset id, so a test can
    // compare calls with exactly the operation it expects.
    RateMenuActions recording() {
        RateMenuActions a;
        a.settings = [this] { calls.push_back("settings"); };
        a.refresh = [this] { calls.push_back("refresh"); };
        a.calendar = [this] { calls.push_back("calendar"); };
        a.showWidget = [this] { calls.push_back("show"); };
        a.showCalendarWidget = [this] { calls.push_back("calendar widget"); };
        a.history = [this](const std::string& id) { calls.push_back("history " + id); };
        a.hide = [this] { calls.push_back("hide"); };
        a.resetPosition = [this] { calls.push_back("reset"); };
        a.converter = [this] { calls.push_back("converter"); };
        a.checkUpdates = [this] { calls.push_back("updates"); };
        a.quit = [this] { calls.push_back("quit"); };
        a.openMaker = [this] { calls.push_back("maker"); };
        return a;
    }

    // Returns the first descendant button whose accessible name or text matches, or nullptr if
    // none does.
    QAbstractButton* button(QWidget& window, const QString& name) {
        for (auto* b : window.findChildren<QAbstractButton*>())
            if (b->accessibleName() == name || b->text() == name) return b;
        return nullptr;
    }

    testsupport::StoreHarness harness;
    std::vector<std::string> calls;
};

// Each named control must call exactly one action, and Desktop widgets and Settings both lead to
// settings. The second row is eur-irt, the second watched asset, so clicking it asks for that
// asset's history. The menu is popped up again before the key checks, where Ctrl+Q quits and
// Escape hides it.
TEST_F(RateMenuWindowTest, EveryItemCallsItsOperationAndKeysCloseOrQuit) {
    AppStore& s = store(Language::english);
    RateMenuWindow window(s, recording());
    window.popUp(QRect(1200, 0, 24, 24));
    EXPECT_EQ(window.width(), 344);
    ASSERT_TRUE(window.isVisible());
    const std::vector<std::pair<QString, std::string>> items = {
        {"Desktop widgets", "settings"}, {"Refresh", "refresh"}, {"Calendar", "calendar"},
        {"Settings", "settings"}, {"Show floating prices window", "show"},
        {"Calendar & reminders widget", "calendar widget"}, {"Hide", "hide"}, {"Reset position", "reset"},
        {"Currency converter", "converter"}, {"Check for updates", "updates"}, {"Quit", "quit"},
    };
    for (const auto& [name, call] : items) {
        calls.clear();
        QAbstractButton* b = button(window, name);
        ASSERT_TRUE(b) << name.toStdString();
        b->click();
        EXPECT_EQ(calls, std::vector<std::string>{call}) << name.toStdString();
    }
    calls.clear();
    const auto rows = window.model().rows;
    ASSERT_EQ(rows.size(), 4u);
    button(window, QString::fromStdString(rows[1].accessibleName))->click();
    EXPECT_EQ(calls, std::vector<std::string>{"history eur-irt"});

    window.popUp(QRect(1200, 0, 24, 24));
    calls.clear();
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(calls, std::vector<std::string>{"quit"});
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// The window follows store changes: the connection state reaches the model, and cutting the list
// to one asset shrinks both the rows and the height.
TEST_F(RateMenuWindowTest, FollowsTheStoreAndStaysOnScreen) {
    AppStore& s = store(Language::english);
    RateMenuWindow window(s, recording());
    const int before = window.height();
    s.setConnected(true);
    EXPECT_TRUE(window.model().connected);
    Preferences p = s.preferences();
    p.assets = {"usd-irt"};
    s.save(p);
    EXPECT_EQ(window.model().rows.size(), 1u);
    EXPECT_LT(window.height(), before);
    // Near the bottom right corner: above the point and inside the screen.
    window.popUp(QRect(1270, 790, 1, 1));
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.geometry())) << window.geometry().x() << "," << window.geometry().y();
}

// For each language and light or dark look, the menu is grabbed and saved as
// menu-<code>-<look>.png in QUILLAVEN_LAUNCH_OUTPUT. Dark shots also show the disconnected state,
// and the actions are empty because nothing is clicked.
TEST_F(RateMenuWindowTest, Screenshots) {
    const std::filesystem::path out = QUILLAVEN_LAUNCH_OUTPUT;
    std::filesystem::create_directories(out);
    for (const Language language : {Language::persian, Language::english})
        for (const bool dark : {false, true}) {
            Appearance a;
            a.dark = dark;
            Appearance::setOverride(a);
            testsupport::StoreHarness h;
            Preferences p;
            p.language = language;
            p.assets = {"usd-irt", "eur-irt", "gold-18k", "tether"};
            AppStore& s = h.make(p);
            h.applyPrices({{"usd-irt", 61250}, {"eur-irt", 66780}, {"gold-18k", 5120000}, {"tether", 62000}});
            s.setConnected(!dark);
            RateMenuWindow window(s, {});
            window.popUp(QRect(600, 0, 24, 24));
            const QImage image = window.grab().toImage();
            const std::string name = std::string("menu-") + std::string(language.code()) + (dark ? "-dark" : "-light");
            ASSERT_TRUE(image.save(QString::fromStdString((out / (name + ".png")).string())));
            // The background is the palette's, not transparent or black.
            const QColor middle = image.pixelColor(image.width() / 2, image.height() - 4);
            EXPECT_GT(middle.alpha(), 200) << name;
        }
}

}  // namespace
}  // namespace qv
