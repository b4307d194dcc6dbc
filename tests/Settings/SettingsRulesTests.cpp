// The Settings window's rules as tables: the rate chooser, the list's buttons, reordering by
// drag and drop, the change-colour number, and the price limits as typed.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Taldorix/Settings/SettingsRules.h"
#include "Taldorix/Settings/SettingsTab.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/Preferences.h"

namespace qv::settings {
namespace {

using Ids = std::vector<std::string>;

// Checks the Settings rules as plain functions over plain data. Each test builds a table of
// inputs, runs the rule on a fresh copy and compares the outcome case by case, streaming the input
// as the failure message. The chooser tests share a five-entry catalog, and its order is the order
// that results must keep. The list, drop and limit tests change a Preferences or a local id vector
// in place. WatchlistDrop is driven through start, enter, exit and perform in the order each case
// lists, with a new one per case so no hover or drag state carries over.
std::vector<Asset> catalog() {
    // Every entry shares the same two unit strings. Only the id, the two names and the category
    // differ, and the category defaults to currency, so just the gold and crypto entries pass one.
    auto asset = [](std::string id, std::string fa, std::string en, std::string category = "currency") {
        return Asset{id, fa, en, "تومان", "Toman", category};
    };
    // Catalog order, which an empty search returns unchanged. The usd, eur and aed entries share
    // the -irt suffix, so a search for irt finds exactly those three.
    return {asset("usd-irt", "دلار آمریکا", "US Dollar"), asset("eur-irt", "یورو", "Euro"),
            asset("gold-18k", "طلای ۱۸ عیار", "18K Gold", "gold"), asset("bitcoin", "بیت‌کوین", "Bitcoin", "crypto"),
            asset("aed-irt", "درهم امارات", "UAE Dirham")};
}

// Each tab makes a round trip through its raw value and back. The lookup is case-sensitive, so
// "Watchlist" is refused, and an empty string gives no tab rather than a default.
TEST(SettingsTabs, KeepTheSidebarOrderAndReadOnlyTheirRawValues) {
    Ids raws;
    for (SettingsTab tab : allSettingsTabs) raws.emplace_back(rawValue(tab));
    // Iterating allSettingsTabs follows the sidebar order, so this one comparison pins both the
    // raw strings and their sequence.
    EXPECT_EQ(raws, (Ids{"watchlist", "widgets", "limits", "alerts", "appearance", "updates"}));
    for (SettingsTab tab : allSettingsTabs) EXPECT_EQ(settingsTab(rawValue(tab)), tab);
    EXPECT_EQ(settingsTab("Watchlist"), std::nullopt);
    EXPECT_EQ(settingsTab(""), std::nullopt);
    EXPECT_EQ(title(SettingsTab::updates, Language::english), "Install & update");
    EXPECT_EQ(title(SettingsTab::watchlist, Language::persian), "عمومی");
    EXPECT_EQ(symbol(SettingsTab::limits), "slider.horizontal.3");
}

// Expected ids are listed in catalog order, not match order. An empty search returns every entry
// and letter case is ignored. A search of several words needs every word to match, so "us dollar"
// finds one entry and "us euro" finds none.
TEST(AssetChooser, SearchesNamesAndIdsInCatalogOrder) {
    const auto list = catalog();
    const struct {
        std::string search;
        Ids found;
    } cases[] = {
        {"", {"usd-irt", "eur-irt", "gold-18k", "bitcoin", "aed-irt"}},
        {"usd", {"usd-irt"}},
        {"irt", {"usd-irt", "eur-irt", "aed-irt"}},
        {"GOLD", {"gold-18k"}},
        {"یورو", {"eur-irt"}},
        {"بيت كوين", {"bitcoin"}},  // Arabic yeh and kaf; each word is found
        {"بيتکوين", {"bitcoin"}},  // Arabic yeh folds, the joiner is ignored
        {"us dollar", {"usd-irt"}},
        {"us euro", {}},
        {"zzz", {}},
    };
    // Results are pointers into list, so list must outlive the loop; only their ids are compared.
    for (const auto& c : cases) {
        Ids ids;
        for (const Asset* a : chooserResults(list, c.search)) ids.push_back(a->id);
        EXPECT_EQ(ids, c.found) << c.search;
    }
}

// Each case checks chooserRowEnabled and toggleAsset on the same input. A row is disabled when
// toggling it would leave zero rates (the only selected id) or seven (a new id while six are
// selected). In that case toggleAsset reports no change and leaves the list as it was.
TEST(AssetChooser, TogglesWithinOneToSixRates) {
    const struct {
        Ids selected;
        std::string id;
        bool enabled;
        bool changed;
        Ids after;
    } cases[] = {
        {{"usd-irt"}, "usd-irt", false, false, {"usd-irt"}},  // the last rate stays
        {{"usd-irt"}, "eur-irt", true, true, {"usd-irt", "eur-irt"}},
        {{"usd-irt", "eur-irt"}, "usd-irt", true, true, {"eur-irt"}},
        {{"a", "b", "c", "d", "e"}, "f", true, true, {"a", "b", "c", "d", "e", "f"}},
        {{"a", "b", "c", "d", "e", "f"}, "g", false, false, {"a", "b", "c", "d", "e", "f"}},
        {{"a", "b", "c", "d", "e", "f"}, "c", true, true, {"a", "b", "d", "e", "f"}},
        {{"a", "b", "a"}, "a", true, true, {"b"}},  // every copy goes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooserRowEnabled(c.selected, c.id), c.enabled) << c.id;
        // toggleAsset edits its argument in place, so each case works on its own copy of the
        // table's list.
        Ids selected = c.selected;
        EXPECT_EQ(toggleAsset(selected, c.id), c.changed) << c.id;
        EXPECT_EQ(selected, c.after) << c.id;
    }
}

// counterText shows the count over the fixed maximum of six in the language's digits. assetTitle
// falls back to the raw id when the catalog has no such entry.
TEST(AssetChooser, CountsInTheLanguagesDigits) {
    EXPECT_EQ(counterText(3, Language::persian), "۳ / ۶");
    EXPECT_EQ(counterText(6, Language::english), "6 / 6");
    EXPECT_EQ(assetTitle(catalog(), "eur-irt", Language::english), "Euro");
    EXPECT_EQ(assetTitle(catalog(), "xyz-irt", Language::persian), "xyz-irt");
}

// The three flags depend only on position. The first is false only at index 0, the second only at
// the last index, and the third only when a single row is left. For example, index 2 of 4 sets all
// three, and index 5 of 6 clears only the second.
TEST(SelectedRates, RowButtonsGuardTheEnds) {
    const struct {
        std::size_t index, count;
        RowButtons buttons;
    } cases[] = {
        {0, 1, {false, false, false}}, {0, 2, {false, true, true}}, {1, 2, {true, false, true}},
        {2, 4, {true, true, true}},    {5, 6, {true, false, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(rowButtons(c.index, c.count), c.buttons) << c.index << "/" << c.count;
}

// moveRate takes an index and a step, and a step past either end leaves the order as it was.
// removeRate erases the rate's thresholds entry too, and it refuses to empty the list, so removing
// a and then c leaves c alone.
TEST(SelectedRates, MoveAndRemoveEditTheCopy) {
    Preferences p;
    p.assets = {"a", "b", "c"};
    p.thresholds["b"] = {100, 50};
    p.thresholds["c"] = {300, 0};
    // Index 2 moved by -1 swaps c with b: a, b, c becomes a, c, b. The next two moves step off the
    // ends and change nothing.
    moveRate(p, 2, -1);
    EXPECT_EQ(p.assets, (Ids{"a", "c", "b"}));
    moveRate(p, 0, -1);
    moveRate(p, 2, +1);
    EXPECT_EQ(p.assets, (Ids{"a", "c", "b"}));
    removeRate(p, "b");
    EXPECT_EQ(p.assets, (Ids{"a", "c"}));
    EXPECT_EQ(p.thresholds.count("b"), 0u);  // its limits go with it
    EXPECT_EQ(p.thresholds.count("c"), 1u);
    removeRate(p, "a");
    removeRate(p, "c");  // the last rate stays
    EXPECT_EQ(p.assets, (Ids{"c"}));
    // canAddRate holds below six selected rates and fails at exactly six.
    EXPECT_TRUE(canAddRate(p));
    p.assets = {"a", "b", "c", "d", "e", "f"};
    EXPECT_FALSE(canAddRate(p));
}

// A drop moves the dragged id to the target's index, so a onto c gives b, c, a, d. It needs a drag
// started on this list, the list's data type, and a dragged id still present in the list. After
// every perform in these cases the target and the dragged id are cleared, whether or not anything
// moved. A late exit for a row other than the current target keeps the target.
TEST(WatchlistDrop, MovesOnlyRowsOfThisList) {
    enum Step { start, enter, exitRow, perform };
    struct Action {
        Step step;
        std::string id;
        // Whether the drag carries this list's data type. It defaults to true so most actions need
        // not spell it out.
        bool hasType = true;
    };
    const struct {
        const char* name;
        std::vector<Action> actions;
        Ids after;
        std::optional<std::string> target;
        std::optional<std::string> dragging;
        bool performed;
    } cases[] = {
        {"first onto third", {{start, "a"}, {enter, "c"}, {perform, "c"}}, {"b", "c", "a", "d"}, {}, {}, true},
        {"last onto second", {{start, "d"}, {enter, "b"}, {perform, "b"}}, {"a", "d", "b", "c"}, {}, {}, true},
        {"onto itself", {{start, "b"}, {enter, "b"}, {perform, "b"}}, {"a", "b", "c", "d"}, {}, {}, true},
        {"from another program", {{enter, "b", true}, {perform, "b", true}}, {"a", "b", "c", "d"}, {}, {}, false},
        {"own drag, foreign type", {{start, "a"}, {enter, "b", false}, {perform, "b", false}}, {"a", "b", "c", "d"}, {}, {}, false},
        {"hover highlights", {{start, "a"}, {enter, "c"}}, {"a", "b", "c", "d"}, "c", "a", false},
        {"leaving clears", {{start, "a"}, {enter, "c"}, {exitRow, "c"}}, {"a", "b", "c", "d"}, {}, "a", false},
        {"late leave keeps the new row", {{start, "a"}, {enter, "c"}, {enter, "d"}, {exitRow, "c"}}, {"a", "b", "c", "d"}, "d", "a", false},
        {"dragged rate removed meanwhile", {{start, "x"}, {enter, "b"}, {perform, "b"}}, {"a", "b", "c", "d"}, {}, {}, false},
    };
    for (const auto& c : cases) {
        WatchlistDrop drop;
        Ids assets = {"a", "b", "c", "d"};
        bool performed = false;
        for (const Action& a : c.actions) {
            switch (a.step) {
            case start: drop.start(a.id); break;
            case enter: drop.enter(a.id, a.hasType); break;
            case exitRow: drop.exit(a.id); break;
            // Only perform touches assets; the other steps change only the drop's own hover and
            // drag state.
            case perform: performed = drop.perform(a.id, a.hasType, assets); break;
            }
        }
        EXPECT_EQ(assets, c.after) << c.name;
        EXPECT_EQ(drop.dropTarget, c.target) << c.name;
        EXPECT_EQ(drop.dragging, c.dragging) << c.name;
        EXPECT_EQ(performed, c.performed) << c.name;
    }
    // validate accepts only while a drag of this list is under way and the data has the list's
    // type.
    WatchlistDrop idle;
    EXPECT_FALSE(idle.validate(true));
    idle.start("a");
    EXPECT_TRUE(idle.validate(true));
    EXPECT_FALSE(idle.validate(false));
}

// changeColors folds two fields into one menu value: 0 when colours are off, otherwise the
// seconds. setChangeColors with 0 turns colours off and keeps the stored seconds. Any other value
// turns colours on and stores that value, replacing the old seconds, so 60 with colours off
// becomes 120 with colours on.
TEST(ChangeColors, ReadAndWriteTwoFields) {
    const struct {
        bool colors;
        std::int64_t seconds;
        int shown;
        int choose;
        bool colorsAfter;
        std::int64_t secondsAfter;
    } cases[] = {
        {true, 30, 30, 120, true, 120},
        {false, 60, 0, 120, true, 120},
        {true, 120, 120, 0, false, 120},  // off keeps the seconds
        {false, 60, 0, 0, false, 60},
    };
    for (const auto& c : cases) {
        Preferences p;
        p.movementColors = c.colors;
        p.movementSeconds = c.seconds;
        EXPECT_EQ(changeColors(p), c.shown);
        setChangeColors(p, c.choose);
        EXPECT_EQ(p.movementColors, c.colorsAfter);
        EXPECT_EQ(p.movementSeconds, c.secondsAfter);
    }
    // prayerName maps a prayer key to its label in the given language.
    EXPECT_EQ(prayerName("fajr", Language::persian), "صبح");
    EXPECT_EQ(prayerName("maghrib", Language::english), "Maghrib");
    EXPECT_EQ(prayerName("isha", Language::english), "Isha");
    EXPECT_EQ(prayerName("isha", Language::persian), "");
}

// parseLimit accepts plain decimals with optional surrounding spaces, one leading minus and
// grouping separators, in Latin, Persian or Arabic-Indic digits. It returns nullopt for exponent
// notation, inf and nan, trailing letters, a leading separator, doubled points or signs, blank
// text, and a run of 300 digits.
TEST(PriceLimits, ParseWhatPeopleTypeAndRefuseTheRest) {
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"2000000", 2000000},
        {"  1,500,000 ", 1500000},
        {"۲۰۰۰", 2000},
        {"۱٬۵۰۰٫۵", 1500.5},
        {"١٢٣", 123},  // Arabic-Indic digits
        {"0.25", 0.25},
        {"-1", -1},  // accepted here, refused at Save
        {"0", 0},
        {"-0", 0},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"1e309", std::nullopt},
        {"1e5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"12abc", std::nullopt},
        {",100", std::nullopt},
        {"1..2", std::nullopt},
        {"--1", std::nullopt},
        {std::string(300, '9'), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseLimit(c.text), c.value) << c.text;
}

// limitText groups thousands with the language's own separator and digits. The loop checks that
// parseLimit reads each text back to the same double. That includes 99999999.125, so all its
// fractional digits must survive formatting.
TEST(PriceLimits, ShowGroupedInTheLanguagesDigits) {
    EXPECT_EQ(limitText(0, Language::english), "0");
    EXPECT_EQ(limitText(1500000, Language::english), "1,500,000");
    EXPECT_EQ(limitText(1234.5, Language::english), "1,234.5");
    EXPECT_EQ(limitText(-12, Language::english), "-12");
    EXPECT_EQ(limitText(1500000, Language::persian), "۱٬۵۰۰٬۰۰۰");
    for (double v : {0.0, 7.0, 1234.5, 99999999.125, -3.0})
        for (Language l : {Language::persian, Language::english})
            EXPECT_EQ(parseLimit(limitText(v, l)), v) << v;
}

// acceptableLimit needs both values finite and nonnegative, and when both are nonzero, above must
// be strictly greater than below. So 2000000 with 0 and 0 with 0 pass, while 100 with 100 and 100
// with 200 fail.
TEST(PriceLimits, TheStoresRuleAndTheLimitsNobodySees) {
    const struct {
        double above, below;
        bool ok;
    } pairs[] = {
        {2000000, 0, true}, {0, 1500000, true}, {0, 0, true},       {200, 100, true},
        {100, 100, false},  {100, 200, false},  {-1, 0, false},     {0, -5, false},
        {std::numeric_limits<double>::infinity(), 0, false},        {std::nan(""), 0, false},
    };
    for (const auto& c : pairs) EXPECT_EQ(acceptableLimit(c.above, c.below), c.ok) << c.above << " " << c.below;

    Preferences p;
    p.assets = {"usd-irt"};
    // setLimit writes one side of a rate's pair. limit reads 0 for an unset side and for a rate
    // with no entry.
    setLimit(p, "usd-irt", true, 100);
    EXPECT_EQ(limit(p, "usd-irt", true), 100);
    EXPECT_EQ(limit(p, "usd-irt", false), 0);
    EXPECT_EQ(limit(p, "eur-irt", true), 0);
    setLimit(p, "eur-irt", true, 100);
    setLimit(p, "eur-irt", false, 200);  // invalid and not selected
    setLimit(p, "usd-irt", false, 300);  // invalid but shown
    // Only rates whose pair fails acceptableLimit and which are absent from p.assets are listed.
    // usd-irt's 100 above 300 is just as invalid, but it is selected, so it is left out.
    EXPECT_EQ(hiddenInvalidLimits(p), (Ids{"eur-irt"}));
}

}  // namespace
}  // namespace qv::settings
