// Creation: the settings file, the appearance migration, fonts and the calendar data.

#include <gtest/gtest.h>

#include "Platform/WidgetFont.h"
#include "Store/PrayerStateCheck.h"
#include "Store/StoreSupport.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

// Tests what the store reads when it is made. The settings file is loaded leniently, and the old
// pearl appearance is migrated only in memory. Given preferences lose unknown assets and set the
// widget fonts. The calendar-widget default and the notes are read only when services are
// connected. The prayer-state file is read whole or not at all. Each SettingsCase pairs a file
// text, or none, with the theme, accent and language it should load as. PrayerStateCase does the
// same for the prayer-state file, with failed marking text that must be rejected whole.
struct SettingsCase {
    const char* name;
    std::optional<std::string> file;  // none: no settings file
    std::string theme;
    std::string accent;
    Language language;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFileTest, LoadsLenientlyAndMigratesInMemoryOnly) {
    const auto& c = GetParam();
    StoreHarness h;
    if (c.file) PrivateFiles::write(*c.file, h.appFolder() / "settings.json");

    // With no preferences given, the store loads them from the settings file.
    auto& store = h.make(std::nullopt);

    EXPECT_EQ(store.preferences().theme, c.theme);
    EXPECT_EQ(store.preferences().accent, c.accent);
    EXPECT_EQ(store.preferences().language, c.language);
    // Every case, even a missing file, ends with appearance version 1 in memory.
    EXPECT_EQ(store.preferences().macAppearanceVersion, 1);
    // The file is left as it was until the next save.
    if (c.file)
        EXPECT_EQ(slurp(h.appFolder() / "settings.json"), *c.file);
    else
        EXPECT_FALSE(std::filesystem::exists(h.appFolder() / "settings.json"));
}

// An array, a string or truncated JSON all load the defaults. An unmarked pearl theme with no
// accent becomes system while the language is kept. With an accent, or already marked as version
// 1, pearl stays. In badMembers, language 3 falls back to Persian and the unmarked pearl becomes
// system.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(
        SettingsCase{"missing", std::nullopt, "system", "", Language::persian},
        SettingsCase{"array", "[1, 2, 3]", "system", "", Language::persian},
        SettingsCase{"string", "\"settings\"", "system", "", Language::persian},
        SettingsCase{"truncated", "{\"language\": \"en\"", "system", "", Language::persian},
        SettingsCase{"oldPearl", R"({"theme": "pearl", "language": "en"})", "system", "", Language::english},
        SettingsCase{"oldPearlWithAccent", R"({"theme": "pearl", "accent": "#112233"})", "pearl", "#112233", Language::persian},
        SettingsCase{"markedPearl", R"({"theme": "pearl", "macAppearanceVersion": 1})", "pearl", "", Language::persian},
        SettingsCase{"badMembers", R"({"language": 3, "theme": "pearl", "compact": "yes"})", "system", "", Language::persian}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreCreation, GivenSettingsAreNormalisedAndSetTheFonts) {
    StoreHarness h;
    Preferences given;
    given.assets = {"no-such-asset", "gold-18k"};
    given.language = Language::english;
    given.font = "arad";
    auto& store = h.make(given);

    // no-such-asset is dropped and the known gold-18k stays.
    EXPECT_EQ(store.preferences().assets, std::vector<std::string>{"gold-18k"});
    EXPECT_EQ(WidgetFont::family(), "arad");
    EXPECT_EQ(WidgetFont::language(), Language::english);
    // The fonts are registered once during creation.
    EXPECT_EQ(h.fontRegistrations, 1);
    EXPECT_EQ(store.now(), h.clock->now());
}

TEST(StoreCreation, ConnectedServicesReadTheCalendarWidgetDefaultAndTheNotes) {
    for (const bool connect : {false, true}) {
        SCOPED_TRACE(connect);
        StoreHarness h;
        h.defaults->setBool(defaultsKey::calendarWidgetVisible, true);
        PrivateFiles::write("{ not json", h.appFolder() / "reminders-v1.json");
        // An array where a map of names is expected. It is read only when connected, and then it
        // turns the prayer chime off.
        PrivateFiles::write("[]", h.appFolder() / "prayer-state-v1.json");
        Preferences english;
        english.language = Language::english;

        auto& store = h.make(english, connect);

        // Both values follow connect, since the widget default and the notes are read only by a
        // connected store.
        EXPECT_EQ(store.calendarWidgetVisible(), connect);
        EXPECT_EQ(store.notesReadFailed(), connect);
        // Unconnected, the unreadable prayer state was never read, so the chime is on.
        const auto prayers = prayersOfNextDay(h.clock->now());
        ASSERT_FALSE(prayers.empty());
        store.calendarTick(prayers[0].at + 1);
        EXPECT_EQ(h.sounds->plays("prayer_chime.wav"), connect ? 0 : 1);
        // The notes error is in English because the given language is English.
        EXPECT_EQ(store.notesError(), connect ? "Could not read notes; your existing file is preserved." : "");
        EXPECT_TRUE(store.calendarNotes().items.empty());
    }
}

struct PrayerStateCase {
    const char* name;
    std::string text;
    bool failed;
    std::map<std::string, std::string> played;
};

void PrintTo(const PrayerStateCase& c, std::ostream* os) { *os << c.name; }

class PrayerStateTest : public ::testing::TestWithParam<PrayerStateCase> {};

TEST_P(PrayerStateTest, IsReadWholeOrNotAtAll) {
    const auto& c = GetParam();
    StoreHarness h;
    // Failed cases expect no chime and the file left unchanged. The others expect the played map
    // with today's prayer added.
    expectPrayerStateReadAs(h, c.text, c.failed ? std::nullopt : std::optional(c.played));
}

// Inserts spaces before the final closing brace until the text is size bytes long. For example,
// the 22-byte {"dhuhr":"2024-03-20"} gets 4074 spaces to reach 4096.
std::string padded(std::string json, std::size_t size) {
    json.insert(json.size() - 1, size - json.size(), ' ');
    return json;
}

// A 4096-byte file is read and a 4097-byte one is rejected. An unknown name such as isha, or a day
// the reader rejects, fails the whole file, valid fajr entry included.
INSTANTIATE_TEST_SUITE_P(
    Files, PrayerStateTest,
    ::testing::Values(PrayerStateCase{"empty", "{}", false, {}},
                      PrayerStateCase{"valid", R"({"fajr":"2024-03-20","maghrib":"2024-03-19"})", false,
                                      {{"fajr", "2024-03-20"}, {"maghrib", "2024-03-19"}}},
                      PrayerStateCase{"atLimit", padded(R"({"dhuhr":"2024-03-20"})", 4096), false,
                                      {{"dhuhr", "2024-03-20"}}},
                      PrayerStateCase{"overLimit", padded(R"({"dhuhr":"2024-03-20"})", 4097), true, {}},
                      PrayerStateCase{"unknownName", R"({"fajr":"2024-03-20","isha":"2024-03-20"})", true, {}},
                      PrayerStateCase{"badDay", R"({"fajr":"2024-02-30"})", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::testsupport
