/*
 * Tests WidgetSnapshot, the state saved for the widget. Its constructor takes preferences, market
 * data and calendar notes, drops unknown and unwatched assets, and cuts each trail to its most
 * recent samples. save writes JSON with owner-only permissions, and load checks version, counts,
 * sizes and value ranges, reporting any breach as a corrupt-file error without changing the file.
 * The helpers build preferences, quotes, trails and notes around one fixed build instant.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <sys/stat.h>

#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/MarketState.h"
#include "Support/TempFolder.h"
#include "WidgetCore/WidgetSnapshot.h"

using namespace qv;
namespace fs = std::filesystem;
using qv::testsupport::TempFolder;
using qv::testsupport::expectFileError;
using qv::testsupport::modeOf;
using qv::testsupport::slurp;
using qv::testsupport::spill;

namespace {

Instant at(const char* text) { return *iso8601::parse(text, false); }

// The fixed build instant; trails end just before it and finished notes record it as their last
// sending.
const Instant built = at("2025-03-01T08:30:00Z");

Preferences watching(std::vector<std::string> assets) {
    Preferences p;
    p.assets = std::move(assets);
    return p;
}

// The observed time is a fixed string one minute before the build instant, and the price may be
// absent.
Rate quote(const std::string& id, std::optional<double> price) {
    return Rate(id, price, "2025-03-01T08:29:00Z", false, std::nullopt, std::nullopt, std::nullopt);
}

// Samples are 10 s apart, the last one 10 s before the build instant, with prices 100, 101, …. For
// example, count 3 gives times at built−30, −20 and −10 with prices 100 to 102.
std::vector<RatePoint> trail(std::size_t count) {
    std::vector<RatePoint> points;
    for (std::size_t i = 0; i < count; ++i) points.push_back(RatePoint{built - double(count - i) * 10, 100.0 + i});
    return points;
}

CalendarNote note(const std::string& id, const std::string& date, int hour, int minute, bool silent = false,
                  bool done = false) {
    CalendarNote n(id, date, "title " + id);
    n.hour = hour;
    n.minute = minute;
    n.silent = silent;
    // A finished note has sent equal to repeatCount and lastSent at the build instant.
    if (done) {
        n.sent = n.repeatCount;
        n.lastSent = built;
    }
    return n;
}

}  // namespace

TEST(WidgetSnapshot, BuildsFromTheWatchedAssetsOnly) {
    MarketState market;
    market.rates["usd-irt"] = quote("usd-irt", 264200);
    market.rates["gbp-irt"] = quote("gbp-irt", 1);  // not watched
    market.trails["usd-irt"] = trail(120);
    market.trails["eur-irt"] = trail(3);  // watched, no quote: the trail stays
    market.trails["gbp-irt"] = trail(3);
    CalendarNotes notes;
    notes.items = {note("a", "2025-03-05", 9, 0, true, true), note("b", "2024-01-01", 8, 0, false, true),
                   note("c", "2025-03-02", 7, 0)};

    // "no-such-asset" is dropped from the watch list. Only usd keeps a quote: eur has none and gbp
    // is not watched, yet eur's trail is kept. The 120-sample usd trail is cut to the last 90,
    // starting at index 30 with price 130 and ending at 219.
    WidgetSnapshot s(watching({"usd-irt", "eur-irt", "no-such-asset"}), market, notes, true, built);
    EXPECT_EQ(s.version, 1);
    EXPECT_EQ(s.updatedAt, built);
    EXPECT_EQ(s.preferences.assets, (std::vector<std::string>{"usd-irt", "eur-irt"}));  // normalised
    ASSERT_EQ(s.rates.size(), 1u);
    EXPECT_EQ(s.rates.at("usd-irt"), market.rates["usd-irt"]);
    ASSERT_EQ(s.trails.size(), 2u);
    ASSERT_EQ(s.trails.at("usd-irt").size(), 90u);
    EXPECT_EQ(s.trails.at("usd-irt").front(), (WidgetSample{market.trails["usd-irt"][30].at, 130}));
    EXPECT_EQ(s.trails.at("usd-irt").back().price, 219);
    EXPECT_EQ(s.trails.at("eur-irt").size(), 3u);
    ASSERT_EQ(s.reminders.size(), 3u);  // every note, in stored order
    EXPECT_EQ(s.reminders[0].id, "a");
    EXPECT_FALSE(s.reminders[0].completed);  // silent: never completed
    // Note b is finished and not silent, so it counts as completed; c is not finished.
    EXPECT_TRUE(s.reminders[1].completed);
    EXPECT_FALSE(s.reminders[2].completed);
    EXPECT_TRUE(s.notesUnavailable);
}

TEST(WidgetSnapshot, RemindersOfADayInTehranOrder) {
    CalendarNotes notes;
    notes.items = {note("d", "2025-03-02", 9, 0, false, true), note("c", "2025-03-02", 10, 0),
                   note("b", "2025-03-02", 9, 30),          note("z", "2025-03-02", 9, 0),
                   note("a", "2025-03-02", 9, 0),           note("x", "2025-03-01", 8, 0)};
    // remindersOn keeps the reminders whose date is the Tehran day of the given instant. Pending
    // ones come first, ordered by time and then id, and completed ones follow, which is why the
    // finished d at 9:00 comes last.
    WidgetSnapshot s(watching({"usd-irt"}), MarketState(), notes, false, built);
    s.reminders.push_back(s.reminders[4]);  // an exact twin keeps its place after the first
    s.reminders.back().title = "twin";

    // The twin is marked with a prime so it can be told apart from the reminder it copies.
    auto ids = [](const std::vector<WidgetReminder>& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r.id + (r.title == "twin" ? "'" : ""));
        return out;
    };
    // 22:00 UTC on 1 March is already 2 March in Tehran.
    EXPECT_EQ(ids(s.remindersOn(at("2025-03-01T22:00:00Z"))), (std::vector<std::string>{"a", "a'", "z", "b", "c", "d"}));
    // 20:00Z is still 23:30 on 1 March in Tehran, so only x matches.
    EXPECT_EQ(ids(s.remindersOn(at("2025-03-01T20:00:00Z"))), std::vector<std::string>{"x"});
}

TEST(WidgetSnapshot, GalleryPreviewUsesSampleQuotes) {
    // The sample quotes ignore market data. tether carries a dollar price and a toman price,
    // gbp-irt gets 123456 with no toman price, and observedAt is the build instant formatted.
    const WidgetSnapshot s = WidgetSnapshot::galleryPreview(watching({"usd-irt", "tether", "gbp-irt"}), built);
    ASSERT_EQ(s.rates.size(), 3u);
    EXPECT_EQ(s.rates.at("usd-irt").price, 264200);
    EXPECT_EQ(s.rates.at("tether").price, 0.999815);
    EXPECT_EQ(s.rates.at("tether").tomanPrice, 268500);
    EXPECT_EQ(s.rates.at("gbp-irt").price, 123456);
    EXPECT_EQ(s.rates.at("gbp-irt").tomanPrice, std::nullopt);
    EXPECT_EQ(s.rates.at("usd-irt").observedAt, "2025-03-01T08:30:00Z");
    EXPECT_TRUE(s.reminders.empty());
    EXPECT_FALSE(s.notesUnavailable);
    EXPECT_EQ(s.updatedAt, built);
}

TEST(WidgetSnapshot, SaveAndLoadRoundTrip) {
    TempFolder folder;
    const fs::path path = folder.path() / "QuillavenWidgets" / "widget-snapshot-v1.json";
    MarketState market;
    market.rates["usd-irt"] = quote("usd-irt", 264200.5);
    market.trails["usd-irt"] = trail(5);
    CalendarNotes notes;
    notes.items = {note("a", "2025-03-02", 9, 15)};
    // The .25 fraction checks that sub-second precision survives the file.
    const WidgetSnapshot s(watching({"usd-irt"}), market, notes, false, Instant::fromReference(762510600.25));
    // The parent folder does not exist yet, so save creates it with mode 0700 and writes the file
    // with 0600.
    s.save(path);
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(path.parent_path()), 0700);

    const WidgetSnapshot back = WidgetSnapshot::load(path);
    EXPECT_EQ(back.updatedAt, s.updatedAt);
    EXPECT_EQ(back.preferences, s.preferences);
    EXPECT_EQ(back.rates, s.rates);
    ASSERT_EQ(back.trails.at("usd-irt").size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // Trail times are compared within 1e-6 s because they pass through a double.
        EXPECT_NEAR(back.trails.at("usd-irt")[i].at.unix(), s.trails.at("usd-irt")[i].at.unix(), 1e-6);
        EXPECT_EQ(back.trails.at("usd-irt")[i].price, s.trails.at("usd-irt")[i].price);
    }
    EXPECT_EQ(back.reminders, s.reminders);
    EXPECT_EQ(json::parse(slurp(path))["updatedAt"], 762510600.25);  // seconds since 2001
}

// load only reads: it must work on read-only files and leave each mode as it was.
TEST(WidgetSnapshot, LoadLeavesTheFileAsItIs) {
    TempFolder folder;
    const fs::path path = folder.path() / "widget-snapshot-v1.json";
    WidgetSnapshot(watching({"usd-irt"}), MarketState(), CalendarNotes(), false, built).save(path);
    for (mode_t mode : {0400, 0440, 0644}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_NO_THROW(WidgetSnapshot::load(path));
        EXPECT_EQ(modeOf(path), mode);
    }
}

// An infinite sample price makes save throw DecodeError before anything is written, so the earlier
// bytes stay in place.
TEST(WidgetSnapshot, SaveRefusesNonFiniteNumbersAndKeepsTheOldFile) {
    TempFolder folder;
    const fs::path path = folder.path() / "widget-snapshot-v1.json";
    WidgetSnapshot s(watching({"usd-irt"}), MarketState(), CalendarNotes(), false, built);
    s.save(path);
    const std::string before = slurp(path);
    s.trails["usd-irt"].push_back(WidgetSample{built, std::numeric_limits<double>::infinity()});
    EXPECT_THROW(s.save(path), DecodeError);
    EXPECT_EQ(slurp(path), before);
}

TEST(WidgetSnapshot, LoadOfAMissingFileFails) {
    TempFolder folder;
    // A missing file is reported as readNoSuchFile, not as a corrupt file.
    expectFileError([&] { WidgetSnapshot::load(folder.path() / "none.json"); }, fileCode::readNoSuchFile);
}

// Every count, size and value rule of the file on both sides of its limit.
TEST(WidgetSnapshot, LoadChecksEveryLimit) {
    // Seven distinct ids, so rates and trails can go one past their limit of six.
    const std::vector<std::string> ids = {"usd-irt", "eur-irt", "aed-irt", "gbp-irt", "try-irt", "chf-irt", "cny-irt"};
    MarketState market;
    market.rates["usd-irt"] = quote("usd-irt", 1);
    market.trails["usd-irt"] = trail(2);
    CalendarNotes notes;
    notes.items = {note("a", "2025-03-02", 9, 0)};
    // A minimal snapshot with one quote, a two-sample trail and one reminder, dumped and parsed
    // back. Each case edits its own copy.
    const json::Json base = json::parse(json::dump(
        WidgetSnapshot(watching({"usd-irt"}), market, notes, false, built).toJson()));

    // Replaces the rates with n minimal quotes, each stored under its own id.
    auto rates = [&](std::size_t n) {
        return [&ids, n](json::Json& v) {
            v["rates"] = json::Json::object();
            for (std::size_t i = 0; i < n; ++i) v["rates"][ids[i]] = {{"id", ids[i]}, {"price", 1}};
        };
    };
    auto trails = [&](std::size_t n) {
        return [&ids, n](json::Json& v) {
            v["trails"] = json::Json::object();
            for (std::size_t i = 0; i < n; ++i) v["trails"][ids[i]] = json::Json::array({{{"at", 1}, {"price", 1}}});
        };
    };
    // Replaces the usd trail with n samples at times 0 to n−1, each priced 1.5.
    auto samples = [](std::size_t n) {
        return [n](json::Json& v) {
            v["trails"]["usd-irt"] = json::Json::array();
            for (std::size_t i = 0; i < n; ++i) v["trails"]["usd-irt"].push_back({{"at", i}, {"price", 1.5}});
        };
    };
    // Fills the list with n copies of the first reminder, so repeated ids are also accepted.
    auto reminders = [](std::size_t n) {
        return [n](json::Json& v) {
            json::Json one = v["reminders"][0];
            v["reminders"] = json::Json::array();
            for (std::size_t i = 0; i < n; ++i) v["reminders"].push_back(one);
        };
    };
    auto reminderField = [](const char* key, json::Json value) {
        return [key, value](json::Json& v) { v["reminders"][0][key] = value; };
    };
    // title140 repeats one three-byte sequence 140 times and title141 adds a plain "x"; the cases
    // below load the first and reject the second.
    std::string title140, title141;
    for (int i = 0; i < 140; ++i) title140 += "e\xCC\x81";
    title141 = title140 + "x";

    using Edit = std::function<void(json::Json&)>;
    struct Case { const char* name; Edit edit; bool loads; };
    // The limits are 6 rates, 6 trails, 90 samples per trail and 1000 reminders. A quote's id must
    // match its key, and its price may be 0 or absent but not negative, while sample prices must
    // be above 0. Hour must be 0 to 23 and minute 0 to 59, and the date must exist; colour and
    // reminder id are not checked.
    const Case cases[] = {
        {"as written", [](json::Json&) {}, true},
        {"version 2", [](json::Json& v) { v["version"] = 2; }, false},
        {"6 rates", rates(6), true},
        {"7 rates", rates(7), false},
        {"6 trails", trails(6), true},
        {"7 trails", trails(7), false},
        {"90 samples", samples(90), true},
        {"91 samples", samples(91), false},
        {"1000 reminders", reminders(1000), true},
        {"1001 reminders", reminders(1001), false},
        {"quote under another id", [](json::Json& v) { v["rates"]["usd-irt"]["id"] = "eur-irt"; }, false},
        {"negative price", [](json::Json& v) { v["rates"]["usd-irt"]["price"] = -1; }, false},
        {"price 0", [](json::Json& v) { v["rates"]["usd-irt"]["price"] = 0; }, true},
        {"no price", [](json::Json& v) { v["rates"]["usd-irt"].erase("price"); }, true},
        {"sample price 0", [](json::Json& v) { v["trails"]["usd-irt"][0]["price"] = 0; }, false},
        {"sample price negative", [](json::Json& v) { v["trails"]["usd-irt"][0]["price"] = -2; }, false},
        {"sample price tiny", [](json::Json& v) { v["trails"]["usd-irt"][0]["price"] = 1e-300; }, true},
        {"hour 23", reminderField("hour", 23), true},
        {"hour 24", reminderField("hour", 24), false},
        {"hour -1", reminderField("hour", -1), false},
        {"minute 59", reminderField("minute", 59), true},
        {"minute 60", reminderField("minute", 60), false},
        {"date 2025-02-30", reminderField("date", "2025-02-30"), false},
        {"title of 140", reminderField("title", title140), true},
        {"title of 141", reminderField("title", title141), false},
        {"any colour and id", [](json::Json& v) { v["reminders"][0]["color"] = "plaid"; v["reminders"][0]["id"] = ""; }, true},
    };
    // Each case gets a fresh folder. Every rejection must be readCorruptFile, and the file's bytes
    // must be unchanged after the load.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path path = folder.path() / "widget-snapshot-v1.json";
        json::Json v = base;
        c.edit(v);
        const std::string bytes = json::dump(v);
        spill(path, bytes);
        if (c.loads) {
            EXPECT_NO_THROW(WidgetSnapshot::load(path));
        } else {
            expectFileError([&] { WidgetSnapshot::load(path); }, fileCode::readCorruptFile, c.name);
        }
        EXPECT_EQ(slurp(path), bytes);
    }
}

TEST(WidgetSnapshot, LoadSizeLimitIsTwoMebibytes) {
    const std::string text = json::dump(WidgetSnapshot(watching({"usd-irt"}), MarketState(), CalendarNotes(), false, built).toJson());
    // Blank padding brings the file to exactly byteLimit bytes, which loads, and to one byte more,
    // which is corrupt. The subtraction assumes the dumped text is shorter than the limit.
    for (std::size_t size : {WidgetSnapshot::byteLimit, WidgetSnapshot::byteLimit + 1}) {
        TempFolder folder;
        const fs::path path = folder.path() / "widget-snapshot-v1.json";
        spill(path, text + std::string(size - text.size(), ' '));
        if (size == WidgetSnapshot::byteLimit) {
            EXPECT_NO_THROW(WidgetSnapshot::load(path));
        } else {
            expectFileError([&] { WidgetSnapshot::load(path); }, fileCode::readCorruptFile, "2 MiB + 1");
        }
    }
}

// fromJson requires every top-level key, sample key and reminder key to be present, non-null and
// of the right JSON type. version must be an integer (1.0 fails), the flags must be booleans (0
// fails) and hour must be an integer.
TEST(WidgetSnapshot, DecodingRequiresEveryKey) {
    MarketState market;
    market.rates["usd-irt"] = quote("usd-irt", 1);
    market.trails["usd-irt"] = trail(1);
    CalendarNotes notes;
    notes.items = {note("a", "2025-03-02", 9, 0)};
    const json::Json base = json::parse(json::dump(WidgetSnapshot(watching({"usd-irt"}), market, notes, false, built).toJson()));
    EXPECT_NO_THROW(WidgetSnapshot::fromJson(base));

    using Edit = std::function<void(json::Json&)>;
    std::vector<std::pair<std::string, Edit>> cases;
    for (const char* key : {"version", "updatedAt", "preferences", "rates", "trails", "reminders", "notesUnavailable"}) {
        cases.emplace_back(std::string("no ") + key, [key](json::Json& v) { v.erase(key); });
        cases.emplace_back(std::string("null ") + key, [key](json::Json& v) { v[key] = nullptr; });
    }
    for (const char* key : {"at", "price"})
        cases.emplace_back(std::string("sample without ") + key, [key](json::Json& v) { v["trails"]["usd-irt"][0].erase(key); });
    for (const char* key : {"id", "date", "title", "color", "hour", "minute", "silent", "completed"})
        cases.emplace_back(std::string("reminder without ") + key, [key](json::Json& v) { v["reminders"][0].erase(key); });
    const std::pair<const char*, Edit> typed[] = {
        {"version 1.0", [](json::Json& v) { v["version"] = 1.0; }},
        {"updatedAt text", [](json::Json& v) { v["updatedAt"] = "now"; }},
        {"preferences array", [](json::Json& v) { v["preferences"] = json::Json::array(); }},
        {"rates array", [](json::Json& v) { v["rates"] = json::Json::array(); }},
        {"trail object", [](json::Json& v) { v["trails"]["usd-irt"] = json::Json::object(); }},
        {"reminder hour 9.5", [](json::Json& v) { v["reminders"][0]["hour"] = 9.5; }},
        {"reminder silent 0", [](json::Json& v) { v["reminders"][0]["silent"] = 0; }},
        {"notesUnavailable 0", [](json::Json& v) { v["notesUnavailable"] = 0; }},
        {"quote without id", [](json::Json& v) { v["rates"]["usd-irt"].erase("id"); }},
    };
    for (const auto& [name, edit] : typed) cases.emplace_back(name, edit);
    for (const auto& [name, edit] : cases) {
        json::Json v = base;
        edit(v);
        EXPECT_THROW(WidgetSnapshot::fromJson(v), DecodeError) << name;
    }

    // The settings inside are read leniently and come back normalised.
    TempFolder folder;
    json::Json v = base;
    // The unknown asset is dropped, and a language of 5 falls back to Persian instead of failing
    // the load.
    v["preferences"]["assets"] = json::Json::array({"no-such-asset", "eur-irt"});
    v["preferences"]["language"] = 5;
    spill(folder.path() / "s.json", json::dump(v));
    const WidgetSnapshot loaded = WidgetSnapshot::load(folder.path() / "s.json");
    EXPECT_EQ(loaded.preferences.assets, std::vector<std::string>{"eur-irt"});
    EXPECT_EQ(loaded.preferences.language, Language::persian);
}
