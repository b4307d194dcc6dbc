// Saving the settings: validation, the write and its side effects in order.

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Store/StoreSupport.h"
#include "Taldorix/Popups/PricePopupController.h"
#include "WidgetCore/BadgePulses.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/MovementHighlights.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

using ::testing::ElementsAre;

// A started store with a price card on screen, a chime playing and one gathered.
class SaveTest : public ::testing::Test {
protected:
    // The stored settings have updates off and alerts on. Two prices 2 s apart move usd-irt from
    // 60000 to 60100, which shows a price card and gathers a move for a chime.
    void SetUp() override {
        Preferences stored;
        stored.autoUpdate = false;
        stored.alerts = true;
        store = &h.make(stored);
        store->start();
        store->save(stored);  // a settings file to compare against
        h.applyPrices({{"usd-irt", 60000}, {"gold-18k", 4000000}});
        h.advance(2);
        h.applyPrices({{"usd-irt", 60100}, {"gold-18k", 4000000}});
        h.sounds->sound("rate_chime.wav")->play();
        ASSERT_TRUE(store->popups().showing());
        fileBefore = slurp(settingsFile());
        // Connected after the setup writes, so the recordings start clean for each test.
        QObject::connect(store, &AppStore::preferencesChanged, [this] { h.events.push_back("preferences"); });
        QObject::connect(store, &AppStore::settingsErrorChanged, [this] { errors.push_back(store->settingsError()); });
        QObject::connect(store, &AppStore::startupWarningChanged, [this] { warnings.push_back(store->startupWarning()); });
        h.events.clear();
        // Cleared so tests count only the requests their own save makes.
        h.notifications->authorizationRequests = 0;
    }

    std::filesystem::path settingsFile() const { return h.appFolder() / "settings.json"; }

    // Rate chimes that ring over the next half second: the move gathered in SetUp is due
    // 0.25 s after it unless a save dropped it.
    int gatheredChimes() {
        // Finishing the playing chime lets a new play be counted. The gathered move, due 0.25 s
        // later, falls inside the half second.
        h.sounds->sound("rate_chime.wav")->finish();
        const auto chimes = [this] { return h.sounds->plays("rate_chime.wav") + h.sounds->plays("rate_batch_chime.wav"); };
        const int before = chimes();
        h.advance(0.5);
        return chimes() - before;
    }

    StoreHarness h;
    AppStore* store = nullptr;
    std::string fileBefore;
    std::vector<std::string> errors;    // settingsError at each of its change signals
    std::vector<std::string> warnings;  // startupWarning at each of its change signals
};

// colour chooses which refusal message is expected: the colour one or the limits one.
struct RefusedCase {
    const char* name;
    void (*edit)(Preferences&);
    bool colour;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedSaveTest : public SaveTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSaveTest, ChangesNothingAndSpeaksTheSavedLanguage) {
    const auto& c = GetParam();
    const Preferences before = store->preferences();
    Preferences edited = before;
    edited.language = Language::english;  // the message follows the settings in force
    c.edit(edited);

    store->save(edited);

    // The message is Persian because the language in force is still the saved one, not the edited
    // English.
    EXPECT_EQ(store->settingsError(), c.colour ? "رنگ را با کد شش\u200cرقمی مانند #7667DC وارد کنید."
                                               : "سقف باید از کف بیشتر باشد و مقادیر منفی نباشند.");
    EXPECT_EQ(store->preferences(), before);
    EXPECT_EQ(slurp(settingsFile()), fileBefore);
    EXPECT_TRUE(store->popups().showing());
    EXPECT_TRUE(h.sounds->sound("rate_chime.wav")->isPlaying());
    EXPECT_TRUE(h.events.empty());
    // Two signals: the error is first cleared, then set to the message.
    EXPECT_THAT(errors, ElementsAre("", store->settingsError()));
    // A refused save leaves the gathered move in place, so its chime still rings.
    EXPECT_EQ(gatheredChimes(), 1);
}

constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSaveTest,
    ::testing::Values(
        RefusedCase{"colourWithoutHash", [](Preferences& p) { p.accent = "7667DC"; }, true},
        RefusedCase{"colourTooShort", [](Preferences& p) { p.background = "#12345"; }, true},
        RefusedCase{"colourWithLineBreak", [](Preferences& p) { p.foreground = "#123456\n"; }, true},
        RefusedCase{"equalLimits", [](Preferences& p) { p.thresholds["usd-irt"] = {5, 5}; }, false},
        RefusedCase{"belowAboveAbove", [](Preferences& p) { p.thresholds["usd-irt"] = {4, 5}; }, false},
        RefusedCase{"negative", [](Preferences& p) { p.thresholds["usd-irt"] = {0, -1}; }, false},
        RefusedCase{"infinite", [](Preferences& p) { p.thresholds["usd-irt"] = {inf, 0}; }, false},
        RefusedCase{"unwatchedAsset", [](Preferences& p) { p.thresholds["chf-irt"] = {5, 5}; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, AcceptedEditsAreWrittenNormalised) {
    Preferences edited = store->preferences();
    edited.accent = "#7667dc";
    // chf-irt is not a watched asset. Its limits pass validation but are dropped, leaving two
    // entries.
    edited.thresholds = {{"usd-irt", {0, 5}}, {"gold-18k", {5, 4}}, {"chf-irt", {9, 1}}};
    store->save(edited);

    EXPECT_EQ(store->settingsError(), "");
    EXPECT_EQ(store->preferences().accent, "#7667dc");
    // Limits of assets no longer watched are validated but not kept.
    EXPECT_EQ(store->preferences().thresholds.size(), 2u);
    EXPECT_EQ(Preferences::fromJson(json::parse(slurp(settingsFile()))), store->preferences());
    // The settings file is written private to its owner, mode 0600.
    EXPECT_EQ(modeOf(settingsFile()), 0600u);
}

TEST_F(SaveTest, AssetsOnlyTheServiceKnowsAreNotSaved) {
    // The widgets and the next start know only the bundled catalog, so a save keeps to it
    // even when the service has added assets to the store's list.
    auto merged = store->catalog();
    // An asset present only in the store's catalog, not in the bundled one.
    merged.push_back(Asset{"zzz-irt", "زد", "Zed", "تومان", "Toman", "currency"});
    store->setCatalog(merged);
    Preferences edited = store->preferences();
    edited.assets.push_back("zzz-irt");
    edited.thresholds["zzz-irt"] = {9, 1};

    store->save(edited);

    EXPECT_EQ(store->settingsError(), "");
    EXPECT_THAT(store->preferences().assets, ::testing::Not(::testing::Contains("zzz-irt")));
    EXPECT_EQ(store->preferences().thresholds.count("zzz-irt"), 0u);
    EXPECT_EQ(Preferences::fromJson(json::parse(slurp(settingsFile()))), store->preferences());
}

TEST_F(SaveTest, AcceptedSaveAppliesItsEffectsInOrder) {
    Preferences edited = store->preferences();
    edited.source = "bonbast";
    edited.startup = false;
    edited.autoUpdate = true;
    edited.language = Language::english;
    // Runs after SetUp's recording handler, while the rest of the save is still in progress.
    QObject::connect(store, &AppStore::preferencesChanged, [this] {
        // The file is on disk before anyone sees the new settings.
        EXPECT_EQ(Preferences::fromJson(json::parse(slurp(settingsFile()))).source, "bonbast");
    });

    store->save(edited);

    EXPECT_EQ(store->settingsError(), "");
    // Reconnect follows a source change, unregister follows startup off, and check automatic
    // follows updates on. Every accepted save then configures windows and reloads widgets.
    EXPECT_THAT(h.events, ElementsAre("preferences", "reconnect", "unregister", "check automatic",
                                      "configure windows", "reload widgets"));
    // A new source clears every quote and motion record before the stream restarts.
    EXPECT_TRUE(store->market().rates.empty());
    EXPECT_TRUE(store->market().trails.empty());
    EXPECT_TRUE(store->movementHighlights().directions(store->now()).empty());
    EXPECT_TRUE(store->badgePulses().entries.empty());
    EXPECT_FALSE(store->popups().showing());
    EXPECT_FALSE(h.sounds->sound("rate_chime.wav")->isPlaying());
    EXPECT_EQ(h.notifications->authorizationRequests, 1);
    EXPECT_TRUE(store->updater().automatic());
    EXPECT_EQ(store->startupWarning(), "");
    // A new source also drops the gathered move, so no chime rings.
    EXPECT_EQ(gatheredChimes(), 0);
}

// Even with nothing changed, the save rewrites the file, closes the card and drops the gathered
// chime. It keeps the quotes and does not reconnect.
TEST_F(SaveTest, UnchangedSettingsAreRewrittenWithoutReconnecting) {
    std::filesystem::remove(settingsFile());
    store->save(store->preferences());
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
    EXPECT_THAT(h.events, ElementsAre("preferences", "configure windows", "reload widgets"));
    EXPECT_FALSE(store->popups().showing());
    EXPECT_FALSE(store->market().rates.empty());
    EXPECT_EQ(gatheredChimes(), 0);
}

// A new order reconnects, but the source is the same, so quotes and highlights for usd-irt are
// kept.
TEST_F(SaveTest, ReorderedAssetsKeepTheirRecordsAndReconnect) {
    Preferences edited = store->preferences();
    std::swap(edited.assets[0], edited.assets[1]);
    store->save(edited);
    EXPECT_THAT(h.events, ElementsAre("preferences", "reconnect", "configure windows", "reload widgets"));
    EXPECT_EQ(store->market().rates.count("usd-irt"), 1u);
    EXPECT_EQ(store->movementHighlights().directions(store->now()).count("usd-irt"), 1u);
}

// Going from on to off adds no updater event; it only clears the automatic flag.
TEST_F(SaveTest, TurningUpdatesOffOnlyClearsAutomatic) {
    Preferences edited = store->preferences();
    edited.autoUpdate = true;
    store->save(edited);
    edited.autoUpdate = false;
    h.events.clear();
    store->save(edited);
    EXPECT_FALSE(store->updater().automatic());
    EXPECT_THAT(h.events, ElementsAre("preferences", "configure windows", "reload widgets"));
}

TEST_F(SaveTest, ANewDesktopCornerForgetsTheSavedPosition) {
    // A saved free position, which a change of corner must remove.
    h.defaults->setDouble(defaultsKey::widgetDesktopX, 10);
    h.defaults->setDouble(defaultsKey::widgetDesktopY, 20);
    Preferences edited = store->preferences();
    edited.desktopPosition = "bottom-right";
    store->save(edited);
    EXPECT_FALSE(h.defaults->contains(defaultsKey::widgetDesktopX));
    EXPECT_FALSE(h.defaults->contains(defaultsKey::widgetDesktopY));
}

// Startup is switched off, then on while registration fails. The second save succeeds but sets the
// warning.
TEST_F(SaveTest, ALoginItemThatWillNotFollowGivesTheWarningButSaves) {
    h.loginItem->failRegistration = true;
    Preferences edited = store->preferences();
    edited.startup = false;
    store->save(edited);
    edited.startup = true;
    store->save(edited);
    EXPECT_EQ(store->settingsError(), "");
    EXPECT_FALSE(store->startupWarning().empty());
    // The warning signal fires twice: cleared first, then set.
    EXPECT_THAT(warnings, ElementsAre("", store->startupWarning()));
    EXPECT_EQ(Preferences::fromJson(json::parse(slurp(settingsFile()))).startup, true);
}

TEST(StoreSave, AFailedWriteChangesNothing) {
    StoreHarness h;
    // A plain file named blocker, so no settings file can be created beneath it.
    PrivateFiles::write("", h.folder.path() / "blocker");
    AppStore::Options options;
    options.preferences = std::make_shared<const Preferences>();
    options.settingsURL = h.folder.path() / "blocker" / "settings.json";
    auto& store = h.make(std::move(options));
    const Preferences before = store.preferences();
    Preferences edited = before;
    edited.language = Language::english;

    store.save(edited);

    EXPECT_FALSE(store.settingsError().empty());
    EXPECT_EQ(store.preferences(), before);
    // A failed write emits nothing and changes no preferences.
    EXPECT_TRUE(h.events.empty());
}

}  // namespace
}  // namespace qv::testsupport
