/*
 * Exercises the prayer-times module from end to end. It covers loading a city list from JSON under
 * a size limit, finding a city with a fallback to the default id, and searching names with Persian
 * letter folding. It also computes fajr, dhuhr and maghrib for a Tehran calendar day, formats
 * Tehran clock times, and decides when a moment is due once per day. Fixtures come from a folder
 * the build supplies, and damaged inputs go to per-process temporary files that are removed after
 * each check.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrayerTimes.h"

using namespace qv;

namespace {

// Set by the build through the QUILLAVEN_FIXTURES macro; holds the sample city list and the golden
// CSV.
const std::filesystem::path kFixtures = QUILLAVEN_FIXTURES;

std::vector<PrayerCity> sampleCities() { return PrayerTimes::load(kFixtures / "prayer-cities-sample.json"); }

std::vector<std::string> ids(const std::vector<PrayerCity>& cities) {
    std::vector<std::string> out;
    for (const auto& c : cities) out.push_back(c.id);
    return out;
}

Instant at(const char* text) { return *iso8601::parse(text, false); }

// Equal to the first entry of the sample list; its id 112931 is the default that every fallback
// below lands on.
PrayerCity tehran() { return PrayerCity{"112931", "تهران", "Tehran", 35.6892, 51.389}; }

// The process id in the name keeps parallel test runs from sharing a file; binary mode writes the
// text byte for byte, so an empty string gives a zero-length file.
std::filesystem::path scratchFile(const std::string& name, const std::string& contents) {
    auto path = std::filesystem::temp_directory_path() / ("qv-prayer-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

}  // namespace

TEST(PrayerTimes, CityListLoadsWholeOrNotAtAll) {
    auto list = sampleCities();
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0], tehran());

    // Each text is rejected as a whole: a missing or mistyped member, a non-array top level,
    // cut-off JSON, an empty file and an empty array all give an empty list, never a partial one.
    const std::pair<const char*, const char*> broken[] = {
        {"missing-key", R"([{"id":"1","name":"n","name_en":"N","latitude":1}])"},
        {"string-latitude", R"([{"id":"1","name":"n","name_en":"N","latitude":"1","longitude":2}])"},
        {"numeric-id", R"([{"id":1,"name":"n","name_en":"N","latitude":1,"longitude":2}])"},
        {"object", R"({"id":"1"})"},
        {"truncated", R"([{"id":"1","name")"},
        {"empty-file", ""},
        {"empty-list", "[]"},
    };
    for (const auto& [name, text] : broken) {
        auto path = scratchFile(name, text);
        EXPECT_TRUE(PrayerTimes::load(path).empty()) << name;
        std::filesystem::remove(path);
    }
    // Paths that cannot be read as a file, whether absent or a directory, also give an empty list.
    EXPECT_TRUE(PrayerTimes::load(kFixtures / "no-such-file.json").empty());
    EXPECT_TRUE(PrayerTimes::load(kFixtures).empty());  // a folder
}

TEST(PrayerTimes, CityListIsReadOnlyUpToItsLimit) {
    std::ifstream in(kFixtures / "prayer-cities-sample.json", std::ios::binary);
    const std::string good(std::istreambuf_iterator<char>(in), {});
    ASSERT_LT(good.size(), PrayerTimes::cityListLimit);
    // Valid JSON either way: only the size decides.
    const auto padded = [&](std::size_t size) { return good + std::string(size - good.size(), ' '); };
    // A file of exactly cityListLimit bytes still loads; one byte more is refused even though the
    // extra byte is only a trailing space.
    auto path = scratchFile("at-limit", padded(PrayerTimes::cityListLimit));
    EXPECT_EQ(PrayerTimes::load(path).size(), 7u);
    std::filesystem::remove(path);
    path = scratchFile("over-limit", padded(PrayerTimes::cityListLimit + 1));
    EXPECT_TRUE(PrayerTimes::load(path).empty());
    std::filesystem::remove(path);
}

TEST(PrayerTimes, CityFallsBackToTheDefaultAndHasNoAnswerWithoutIt) {
    const auto list = sampleCities();
    // Only an exact id match finds a city; unknown, empty or space-padded ids fall back to 112931.
    EXPECT_EQ(PrayerTimes::city(list, "418863")->nameEN, "Isfahan");
    EXPECT_EQ(PrayerTimes::city(list, "999")->id, "112931");
    EXPECT_EQ(PrayerTimes::city(list, "")->id, "112931");
    EXPECT_EQ(PrayerTimes::city(list, "418863 ")->id, "112931");

    // With no default in the list only an exact match answers, and an empty list has no answer at
    // all.
    EXPECT_EQ(PrayerTimes::city({}, "112931"), std::nullopt);
    const std::vector<PrayerCity> withoutDefault(list.begin() + 1, list.end());
    EXPECT_EQ(PrayerTimes::city(withoutDefault, "999"), std::nullopt);
    EXPECT_EQ(PrayerTimes::city(withoutDefault, "124665")->nameEN, "Mashhad");
}

TEST(PrayerTimes, SearchFoldsPersianVariantsAndMatchesEveryPiece) {
    const auto list = sampleCities();
    struct Case {
        const char* typed;
        std::vector<std::string> expected;
    };
    const auto all = ids(list);
    // Typed text is trimmed of every kind of space and split into pieces, and each piece must
    // occur, ignoring case, in the Persian name followed by the English one. Arabic letter forms,
    // hamza and madda variants, joiners and tatweel are folded first.
    const Case cases[] = {
        {"", all},
        {" \t\u00A0\u2003 ", all},
        {"TEH", {"112931"}},
        {"an", {"112931", "418863", "128226", "144448", "141681"}},
        {"abbas BANDAR", {"141681"}},
        {"darab", {"141681"}},                           // across the space of "Bandar Abbas"
        {"انteh", {"112931"}},                           // across the join of the two names
        {"\u0643\u0631\u0645\u0627\u0646", {"128226"}},  // Arabic kaf
        {"\u0634\u064A\u0631\u0627\u0632", {"115019"}},  // Arabic yeh
        {"\u0623\u0628\u0627\u062F\u0627\u0646", {"144448"}},  // alef with hamza for alef with madda
        {"\u0627\u0628\u0627\u062F\u0627\u0646", {"144448"}},  // plain alef
        {"\u0627\u0653\u0628\u0627\u062F\u0627\u0646", {"144448"}},  // decomposed madda
        {"\u0628\u0646\u062F\u0631\u200C\u0639\u0628\u0627\u0633", {"141681"}},  // zero-width non-joiner
        {"\u062A\u0647\u0640\u0631\u0627\u0646", {"112931"}},  // tatweel
        {"112931", {}},                                  // ids are not searched
        {"tehran mashhad", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(PrayerTimes::search(list, c.typed)), c.expected) << c.typed;
    EXPECT_TRUE(PrayerTimes::search({}, "").empty());
}

// Golden data from an independent implementation of the same method (scripts/golden/praytime.js).
TEST(PrayerTimes, TimesAgreeWithTheIndependentImplementationToTheMinute) {
    // Each data row holds city, latitude, longitude, date, then fajr, dhuhr and maghrib in minutes
    // since the Unix epoch, or a dash where that time does not exist.
    std::ifstream in(kFixtures / "prayer-times-golden.csv");
    ASSERT_TRUE(in) << "golden data missing";
    std::string line;
    int rows = 0, missing = 0;
    const char* names[] = {"fajr", "dhuhr", "maghrib"};
    while (std::getline(in, line)) {
        // Blank lines, comment lines and the header row that starts with city, are skipped.
        if (line.empty() || line[0] == '#' || line.rfind("city,", 0) == 0) continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
        ASSERT_EQ(f.size(), 7u) << line;
        // The first column fills the id and both names, since only the returned moments are
        // compared.
        PrayerCity city{f[0], f[0], f[0], std::stod(f[1]), std::stod(f[2])};
        int y = 0, m = 0, d = 0;
        ASSERT_EQ(std::sscanf(f[3].c_str(), "%d-%d-%d", &y, &m, &d), 3);
        // 09:00 UTC lies on the same calendar day in Tehran.
        const Instant day = Instant::fromUnix(static_cast<double>(iso8601::daysFromCivil(y, m, d)) * 86400 + 9 * 3600);

        std::vector<PrayerMoment> expected;
        for (int i = 0; i < 3; ++i) {
            // A dash drops that prayer from the expected list, so times must leave it out as well.
            if (f[4 + i] == "-") {
                ++missing;
                continue;
            }
            // Minutes are scaled to seconds; exact equality requires results rounded to whole
            // minutes.
            expected.push_back(PrayerMoment{names[i], Instant::fromUnix(std::stod(f[4 + i]) * 60)});
        }
        EXPECT_EQ(PrayerTimes::times(day, city), expected) << line;
        ++rows;
    }
    // The lower bounds stop a truncated or mostly skipped golden file from passing unnoticed.
    EXPECT_GT(rows, 6000);
    EXPECT_GT(missing, 100);  // the high-latitude summers are in the data
}

TEST(PrayerTimes, DayIsTheTehranCalendarDay) {
    const auto city = tehran();
    // Tehran is UTC+3:30 in 2024.
    const auto morning = PrayerTimes::times(at("2024-03-01T00:00:00Z"), city);
    ASSERT_EQ(morning.size(), 3u);
    for (const char* other : {"2024-02-29T20:30:00Z", "2024-03-01T12:00:00Z", "2024-03-01T20:29:59Z"})
        EXPECT_EQ(PrayerTimes::times(at(other), city), morning) << other;
    const auto lastMinute = PrayerTimes::times(at("2024-02-29T20:29:00Z"), city);  // 23:59 Tehran
    const auto nextDay = PrayerTimes::times(at("2024-03-01T20:31:00Z"), city);     // 00:01 Tehran
    EXPECT_NE(lastMinute, morning);
    EXPECT_NE(nextDay, morning);
    // The dhuhr times of neighbouring days should differ by about a day, within two minutes.
    EXPECT_NEAR(morning[1].at - lastMinute[1].at, 86400, 120);
    EXPECT_NEAR(nextDay[1].at - morning[1].at, 86400, 120);
    // Whole minutes, in order.
    for (const auto& moment : morning) EXPECT_EQ(std::fmod(moment.at.unix(), 60), 0);
    EXPECT_LT(morning[0].at, morning[1].at);
    EXPECT_LT(morning[1].at, morning[2].at);
}

TEST(PrayerTimes, ClockIsTehranTime) {
    struct Case {
        const char* instant;
        Language language;
        const char* expected;
    };
    // The minute is truncated, not rounded, since 20:35:59Z still shows 00:05. Only
    // Language::persian gives Persian digits, and the test expects fromCode("FA") to print Latin
    // ones.
    const Case cases[] = {
        {"2024-03-01T20:35:00Z", Language::english, "00:05"},
        {"2024-03-01T20:35:59Z", Language::english, "00:05"},
        {"2024-03-01T09:00:00Z", Language::english, "12:30"},
        {"2024-03-01T09:00:00Z", Language::persian, "۱۲:۳۰"},
        {"2024-03-01T09:00:00Z", Language::fromCode("FA"), "12:30"},
        {"2021-06-01T09:00:00Z", Language::english, "13:30"},  // summer time, before it was abolished
        {"2024-06-01T09:00:00Z", Language::english, "12:30"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrayerTimes::clock(at(c.instant), c.language), c.expected) << c.instant;
}

TEST(PrayerTimes, DueFromTheMomentForOneMinuteOncePerDay) {
    const auto city = tehran();
    const auto moments = PrayerTimes::times(at("2024-03-01T09:00:00Z"), city);
    ASSERT_EQ(moments.size(), 3u);
    const auto& dhuhr = moments[1];
    const std::map<std::string, std::string> none;
    struct Case {
        const char* what;
        double offset;
        std::map<std::string, std::string> played;
        bool due;
    };
    // A moment is due for 60 s from its instant, end excluded. It is blocked only when the played
    // map records that same name against today's Tehran date; an entry for another moment or
    // another day does not block it.
    const Case cases[] = {
        {"at the instant", 0, none, true},
        {"59.9 s after", 59.9, none, true},
        {"60 s after", 60, none, false},
        {"1 s before", -1, none, false},
        {"played today", 10, {{"dhuhr", "2024-03-01"}}, false},
        {"played yesterday", 10, {{"dhuhr", "2024-02-29"}}, true},
        {"another moment played today", 10, {{"fajr", "2024-03-01"}}, true},
    };
    for (const auto& c : cases) {
        auto result = PrayerTimes::due(dhuhr.at + c.offset, city, c.played);
        if (c.due)
            EXPECT_EQ(result, dhuhr) << c.what;
        else
            EXPECT_EQ(result, std::nullopt) << c.what;
    }
    // Fajr is due 30 s in, and maghrib is due even when the other two are marked played, so each
    // name is tracked on its own.
    EXPECT_EQ(PrayerTimes::due(moments[0].at + 30, city, none), moments[0]);
    EXPECT_EQ(PrayerTimes::due(moments[2].at, city, {{"fajr", "2024-03-01"}, {"dhuhr", "2024-03-01"}}), moments[2]);
}

TEST(PrayerTimes, CityListIsReadOnceHoweverManyAsk) {
    std::atomic<int> reads{0};
    // The loader counts its calls; CityList must put it off until the first get and run it once,
    // even when four threads ask at the same moment.
    const PrayerTimes::CityList list([&] {
        ++reads;
        return sampleCities();
    });
    EXPECT_EQ(reads, 0);  // not before the first use
    std::vector<std::thread> askers;
    for (int i = 0; i < 4; ++i) askers.emplace_back([&] { EXPECT_EQ(list.get().size(), 7u); });
    for (auto& asker : askers) asker.join();
    EXPECT_EQ(list.get(), sampleCities());
    EXPECT_EQ(reads, 1);
}

TEST(PrayerTimes, ShippedListHasTheDefaultCity) {
    // The one-argument forms use the list shipped with the program, which must hold the default id
    // 112931 and a match for tehran.
    ASSERT_FALSE(PrayerTimes::cities().empty());
    EXPECT_EQ(PrayerTimes::city("no-such-id")->id, "112931");
    EXPECT_FALSE(PrayerTimes::search("tehran").empty());
    EXPECT_EQ(PrayerTimes::times(at("2024-03-01T09:00:00Z"), *PrayerTimes::city("112931")).size(), 3u);
}
