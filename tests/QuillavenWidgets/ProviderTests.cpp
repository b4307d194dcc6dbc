/*
 * Tests the widget timeline in process: when the next Tehran midnight falls, which entry dates a
 * timeline holds and when it asks to be reloaded. It also tests how a Provider, built from a clock
 * and a snapshot-location function, reads the snapshot. Timelines are compared as offsets in
 * seconds from the entry's own time, so each expected vector reads as now, then N seconds later.
 * The provider tests save sample snapshots and check three things: every request rereads the file,
 * any unusable file gives the empty default and is left untouched, and placeholder and gallery
 * entries hold sample data.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "QuillavenWidgets/WidgetProvider.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetsSupport.h"

using namespace qv;
using namespace qv::widgets;

namespace {

// The result is dereferenced unchecked, so every text passed in must parse as a zoned timestamp.
Instant utc(const char* text) { return *iso8601::parseEither(text); }

// A snapshot whose quotes were observed `ages` seconds before `now`, with stale limits.
WidgetEntry entryWith(Instant now, const std::vector<std::pair<double, std::optional<std::int64_t>>>& quotes,
                      const std::string& source = "vantiro") {
    // Each quote gets its own id and the same price; only its observation time and stale limit
    // vary.
    WidgetSnapshot s;
    s.preferences.source = source;
    int n = 0;
    for (const auto& [age, limit] : quotes) {
        Rate r;
        r.id = "asset-" + std::to_string(n++);
        r.price = 100;
        // The observation time is stored as text, so the provider has to parse it back; `age` is
        // in seconds.
        r.observedAt = iso8601::format(now - age);
        r.staleAfterSeconds = limit;
        s.rates[r.id] = r;
    }
    // Neither placeholder nor preview, like an entry read from a saved snapshot.
    return WidgetEntry{now, s, false, false};
}

// Subtracting instants yields seconds, so each entry date becomes its offset after `from`.
std::vector<double> offsets(const Timeline& t, Instant from) {
    std::vector<double> result;
    for (const auto& e : t.entries) result.push_back(e.date - from);
    return result;
}

// Fixes the clock at `now` and the snapshot location at `file`; nullopt stands for no known
// location.
Provider providerAt(Instant now, std::optional<std::filesystem::path> file) {
    return Provider([now] { return now; }, [file] { return file; });
}

}  // namespace

TEST(TehranMidnight, IsTheStartOfTheNextTehranDay) {
    const struct {
        const char* at;
        const char* midnight;
    } cases[] = {
        {"2025-11-25T10:50:00Z", "2025-11-25T20:30:00Z"},  // 14:20 → 00:00 (+03:30)
        {"2025-11-25T20:29:59Z", "2025-11-25T20:30:00Z"},  // 23:59:59
        {"2025-11-25T20:30:00Z", "2025-11-26T20:30:00Z"},  // exactly midnight: the next one
        {"2025-11-25T20:00:00Z", "2025-11-25T20:30:00Z"},  // 23:30 Tehran, still 25 Nov
        {"2025-11-25T21:00:00Z", "2025-11-26T20:30:00Z"},  // 00:30 Tehran on 26 Nov, 21:00 in UTC on 25 Nov
        {"2021-07-01T12:00:00Z", "2021-07-01T19:30:00Z"},  // summer time (+04:30) before 2022
        {"2026-03-20T19:00:00Z", "2026-03-20T20:30:00Z"},  // the evening before Nowruz
    };
    // Tehran is three and a half hours ahead here, so its midnight is 20:30 UTC. An instant
    // already at midnight maps to the following one, and in the summer-time case the offset is an
    // hour larger.
    for (const auto& c : cases) EXPECT_EQ(Provider::nextTehranMidnight(utc(c.at)), utc(c.midnight)) << c.at;
}

TEST(Timeline, WithoutQuotesHasNowAndMidnightAndReloadsWithinFiveMinutes) {
    const struct {
        const char* now;
        double midnightIn;
        double reloadIn;
    } cases[] = {
        {"2025-11-25T10:50:00Z", 34800, 300},  // 14:20 Tehran
        {"2025-11-25T20:28:00Z", 120, 120},    // 23:58 Tehran: reload at midnight
        {"2025-11-25T20:25:00Z", 300, 300},    // 23:55: both at once
        {"2025-11-25T20:30:00Z", 86400, 300},  // 00:00
    };
    // Worked case: at 20:28 UTC midnight is 120 s away, so the reload comes at 120 s instead of
    // 300 s. At 20:30 exactly, the next midnight is a full 86400 s on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        const Instant now = utc(c.now);
        const Timeline t = Provider::timeline(entryWith(now, {}));
        EXPECT_EQ(offsets(t, now), (std::vector<double>{0, c.midnightIn}));
        EXPECT_EQ(t.reloadAt - now, c.reloadIn);
    }
}

TEST(Timeline, AddsAnEntryOneSecondAfterEachQuoteTurnsStale) {
    const Instant now = utc("2025-11-25T10:50:00Z");  // midnight 34800 s on (14:20 Tehran)
    const struct {
        const char* name;
        std::vector<std::pair<double, std::optional<std::int64_t>>> quotes;
        std::string source;
        std::vector<double> expected;
    } cases[] = {
        {"observed 100 s ago, limit 600", {{100, 600}}, "vantiro", {0, 501, 34800}},
        {"observed 700 s ago, limit 600: stale already", {{700, 600}}, "vantiro", {0, 34800}},
        {"limit 0 means the source's 420 s", {{100, 0}}, "vantiro", {0, 321, 34800}},
        {"a negative limit too", {{100, -5}}, "bonbast", {0, 321, 34800}},
        {"no limit", {{100, std::nullopt}}, "tgju", {0, 321, 34800}},
        {"talair's default is 300 s", {{100, 0}}, "talair", {0, 201, 34800}},
        {"limit 1 counts", {{0, 1}}, "vantiro", {0, 2, 34800}},
        {"stale exactly now is not later than now", {{601, 600}}, "vantiro", {0, 34800}},
        {"two quotes stale at once add one entry", {{100, 600}, {200, 700}}, "vantiro", {0, 501, 34800}},
        {"in time order whatever the quote order", {{10, 900}, {50, 60}, {0, 3000}}, "vantiro", {0, 11, 891, 3001, 34800}},
        {"stale after midnight", {{0, 40000}}, "vantiro", {0, 34800, 40001}},
        {"stale at midnight joins it", {{1, 34800}}, "vantiro", {0, 34800}},
    };
    // A quote observed `age` seconds ago with limit L turns stale L − age seconds from now, and
    // the entry sits one second later: 600 − 100 + 1 = 501. A zero, negative or absent limit falls
    // back to a per-source default: 420 s for three sources here, 300 s for talair, giving 420 −
    // 100 + 1 = 321. Entries not later than now are dropped, equal times merge, the rest are
    // sorted, and one landing on midnight joins it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Timeline t = Provider::timeline(entryWith(now, c.quotes, c.source));
        EXPECT_EQ(offsets(t, now), c.expected);
        // With quotes present the reload stays at 300 s, and every entry carries the whole
        // snapshot, not only the quote that turned stale.
        EXPECT_EQ(t.reloadAt - now, 300);
        for (const auto& e : t.entries) {
            EXPECT_FALSE(e.placeholder);
            EXPECT_FALSE(e.preview);
            EXPECT_EQ(e.snapshot.rates.size(), c.quotes.size());
        }
    }
}

TEST(Timeline, QuotesWithoutAReadableObservationAddNothing) {
    const Instant now = utc("2025-11-25T10:50:00Z");
    WidgetEntry e = entryWith(now, {{100, 600}, {100, 600}, {100, 600}});
    // The three rates are edited in the container's iteration order, each with a different fault.
    auto it = e.snapshot.rates.begin();
    (it++)->second.observedAt = std::nullopt;
    (it++)->second.observedAt = "yesterday";
    it->second.observedAt = "2025-11-25T10:48:20";  // no zone
    // Absent, not a timestamp, or lacking a zone: none can be read, so each is skipped without
    // error and only now and midnight remain.
    EXPECT_EQ(offsets(Provider::timeline(e), now), (std::vector<double>{0, 34800}));
}

TEST(Provider, ReadsTheSnapshotAfreshOnEveryRequest) {
    test::TempHome home;
    const Instant now = test::widgetDate();
    // The provider exists before the file is written, so it must look at the location when asked,
    // not when built.
    const Provider provider = providerAt(now, home.snapshot());
    test::sampleSnapshot("en", 3).save(home.snapshot());
    WidgetEntry e = provider.entry();
    EXPECT_EQ(e.date, now);
    EXPECT_EQ(e.snapshot.rates.size(), 3u);
    EXPECT_FALSE(e.placeholder);
    EXPECT_FALSE(e.preview);
    // A rewrite with five quotes must show in both entry() and timeline() from the same provider.
    test::sampleSnapshot("en", 5).save(home.snapshot());
    EXPECT_EQ(provider.entry().snapshot.rates.size(), 5u);
    EXPECT_EQ(provider.timeline().entries.front().snapshot.rates.size(), 5u);
}

TEST(Provider, BadSnapshotsGiveTheEmptyDefaultAndAreLeftAlone) {
    const Instant now = test::widgetDate();
    // The text of a valid snapshot, made in a scratch home, from which the broken variants are
    // cut.
    const std::string valid = [] {
        test::TempHome scratch;
        test::sampleSnapshot("en").save(scratch.snapshot());
        return testsupport::slurp(scratch.snapshot());
    }();
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"missing", [](const std::filesystem::path&) {}},
        {"empty", [](const std::filesystem::path& p) { testsupport::spill(p, ""); }},
        {"damaged", [&](const std::filesystem::path& p) { testsupport::spill(p, valid.substr(0, valid.size() / 2)); }},
        {"too large", [&](const std::filesystem::path& p) {
             // Replaces the last character with byteLimit spaces and a closing brace, so the
             // document exceeds the limit.
             testsupport::spill(p, valid.substr(0, valid.size() - 1) + std::string(WidgetSnapshot::byteLimit, ' ') + "}");
         }},
        {"from a newer format", [&](const std::filesystem::path& p) {
             std::string text = valid;
             // Turns the version into 2 so the document is otherwise intact; 11 is the length of
             // the searched text.
             text.replace(text.find("\"version\":1"), 11, "\"version\":2");
             testsupport::spill(p, text);
         }},
        {"a link to a valid file", [&](const std::filesystem::path& p) {
             testsupport::spill(p.parent_path() / "elsewhere.json", valid);
             // The location is a symbolic link whose target holds a valid snapshot; the
             // expectation below is the empty default all the same.
             std::filesystem::create_symlink(p.parent_path() / "elsewhere.json", p);
         }},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        std::filesystem::create_directories(home.snapshot().parent_path());
        c.make(home.snapshot());
        std::error_code ec;
        // The error-code overload lets the missing case pass through; comparing time and error
        // state afterwards shows the file was neither written nor created.
        const auto before = std::filesystem::last_write_time(home.snapshot(), ec);
        const WidgetEntry e = providerAt(now, home.snapshot()).entry();
        EXPECT_TRUE(e.snapshot.rates.empty());
        EXPECT_TRUE(e.snapshot.reminders.empty());
        // The default's asset list equals the one the gallery preview builds from default
        // preferences, and its update time is the request time.
        EXPECT_EQ(e.snapshot.preferences.assets, WidgetSnapshot::galleryPreview(Preferences(), now).preferences.assets);
        EXPECT_EQ(e.snapshot.preferences.language, Preferences().language);
        EXPECT_EQ(e.snapshot.updatedAt, now);
        std::error_code ec2;
        EXPECT_EQ(std::filesystem::last_write_time(home.snapshot(), ec2), before);
        EXPECT_EQ(bool(ec), bool(ec2)) << "a missing file stays missing";
    }
    // No location at all also gives the empty default.
    EXPECT_TRUE(providerAt(now, std::nullopt).entry().snapshot.rates.empty());
}

TEST(Provider, PlaceholderAndGalleryShowSamples) {
    test::TempHome home;
    const Instant now = test::widgetDate();
    WidgetSnapshot mine = test::sampleSnapshot("fa", 2);
    mine.save(home.snapshot());
    const Provider provider = providerAt(now, home.snapshot());

    // The placeholder ignores the saved file: default language and one sample rate per default
    // asset.
    const WidgetEntry placeholder = provider.placeholder();
    EXPECT_TRUE(placeholder.placeholder);
    EXPECT_FALSE(placeholder.preview);
    EXPECT_EQ(placeholder.snapshot.preferences.language, Preferences().language);
    EXPECT_EQ(placeholder.snapshot.rates.size(), Preferences().assets.size());

    // The gallery preview keeps the saved language and two assets but fills in sample prices, so
    // the usd-irt price differs from the saved one.
    const WidgetEntry gallery = provider.snapshot(true);
    EXPECT_FALSE(gallery.placeholder);
    EXPECT_TRUE(gallery.preview);
    EXPECT_EQ(gallery.snapshot.preferences.language, Language::persian);
    EXPECT_EQ(gallery.snapshot.preferences.assets, mine.preferences.assets);
    EXPECT_EQ(gallery.snapshot.rates.size(), 2u);
    EXPECT_NE(gallery.snapshot.rates.at("usd-irt").price, mine.rates.at("usd-irt").price) << "sample prices";

    // Without preview the saved prices come through as they are.
    const WidgetEntry plain = provider.snapshot(false);
    EXPECT_FALSE(plain.preview);
    EXPECT_EQ(plain.snapshot.rates.at("usd-irt").price, mine.rates.at("usd-irt").price);
}
