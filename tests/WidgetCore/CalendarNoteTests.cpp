#include <gtest/gtest.h>

#include <functional>

#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"

using namespace qv;

namespace {

Instant at(const char* text) { return *iso8601::parse(text, false); }

std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

const std::string accented = "e\xCC\x81";  // one character, two scalars

}  // namespace

TEST(CalendarNote, ValidityOnBothSidesOfEveryLimit) {
    using Edit = std::function<void(CalendarNote&)>;
    struct Case { const char* name; Edit edit; bool valid; };
    const Case cases[] = {
        {"defaults", [](CalendarNote&) {}, true},
        {"empty id", [](CalendarNote& n) { n.id = ""; }, false},
        {"30 February", [](CalendarNote& n) { n.date = "2024-02-30"; }, false},
        {"one-digit month", [](CalendarNote& n) { n.date = "2025-3-01"; }, false},
        {"title of spaces", [](CalendarNote& n) { n.title = " \t\n "; }, false},
        {"title of 140 characters", [](CalendarNote& n) { n.title = repeat(accented, 140); }, true},
        {"title of 141 characters", [](CalendarNote& n) { n.title = repeat(accented, 141); }, false},
        {"title 140 with spaces around", [](CalendarNote& n) { n.title = " " + repeat("a", 138) + " "; }, true},
        {"notes of 2000", [](CalendarNote& n) { n.notes = repeat(accented, 2000); }, true},
        {"notes of 2001", [](CalendarNote& n) { n.notes = repeat("a", 2001); }, false},
        {"location of 300", [](CalendarNote& n) { n.location = repeat(accented, 300); }, true},
        {"location of 301", [](CalendarNote& n) { n.location = repeat("a", 301); }, false},
        {"NUL in title", [](CalendarNote& n) { n.title = std::string("a\0b", 3); }, false},
        {"NUL in notes", [](CalendarNote& n) { n.notes = std::string("a\0b", 3); }, false},
        {"NUL in location", [](CalendarNote& n) { n.location = std::string("\0", 1); }, false},
        {"colour teal", [](CalendarNote& n) { n.color = "teal"; }, true},
        {"colour red", [](CalendarNote& n) { n.color = "red"; }, false},
        {"colour Teal", [](CalendarNote& n) { n.color = "Teal"; }, false},
        {"bad link", [](CalendarNote& n) { n.link = "ftp://example.com"; }, false},
        {"good link", [](CalendarNote& n) { n.link = "https://example.com"; }, true},
        {"hour -1", [](CalendarNote& n) { n.hour = -1; }, false},
        {"hour 0", [](CalendarNote& n) { n.hour = 0; }, true},
        {"hour 23", [](CalendarNote& n) { n.hour = 23; }, true},
        {"hour 24", [](CalendarNote& n) { n.hour = 24; }, false},
        {"minute -1", [](CalendarNote& n) { n.minute = -1; }, false},
        {"minute 59", [](CalendarNote& n) { n.minute = 59; }, true},
        {"minute 60", [](CalendarNote& n) { n.minute = 60; }, false},
        {"repeat 0", [](CalendarNote& n) { n.repeatCount = 0; }, false},
        {"repeat 24", [](CalendarNote& n) { n.repeatCount = 24; }, true},
        {"repeat 25", [](CalendarNote& n) { n.repeatCount = 25; }, false},
        {"interval 4", [](CalendarNote& n) { n.intervalMinutes = 4; }, false},
        {"interval 5", [](CalendarNote& n) { n.intervalMinutes = 5; }, true},
        {"interval 1440", [](CalendarNote& n) { n.intervalMinutes = 1440; }, true},
        {"interval 1441", [](CalendarNote& n) { n.intervalMinutes = 1441; }, false},
        {"sent at repeat", [](CalendarNote& n) { n.repeatCount = 3; n.sent = 3; n.lastSent = Instant{1}; }, true},
        {"sent above repeat", [](CalendarNote& n) { n.repeatCount = 3; n.sent = 4; n.lastSent = Instant{1}; }, false},
        {"sent negative", [](CalendarNote& n) { n.sent = -1; }, false},
        {"sent without last", [](CalendarNote& n) { n.sent = 1; }, false},
        {"last without sent", [](CalendarNote& n) { n.lastSent = Instant{1}; }, false},
    };
    for (const auto& c : cases) {
        CalendarNote note("n1", "2025-03-02", "Dentist");
        c.edit(note);
        EXPECT_EQ(note.valid(), c.valid) << c.name;
    }
}

TEST(CalendarNote, LinkRules) {
    struct Case { std::string link; bool valid; };
    const Case cases[] = {
        {"", true},
        {"https://example.com", true},
        {"http://example.com/a/b?c=d&e=%20f#top", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://example.com:8443/x", true},
        {"https://[2001:db8::1]/x", true},
        {"https://" + std::string(2048 - 8, 'a'), true},
        {"https://" + std::string(2049 - 8, 'a'), false},
        {"ftp://example.com", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https:example.com", false},
        {"https://:443/x", false},
        {"https://user@example.com", false},
        {"https://user:secret@example.com", false},
        {"https://@example.com", false},
        {"https://example.com/a\nb", false},
        {"https://example.com/a\tb", false},
        {"https://exa\xE2\x80\x8Dmple.com", false},  // zero-width joiner
        {"https://example.com/a b", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%2", false},
        {"https://example.com:80a", false},
        {"https://ex<ample.com", false},
        {"example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CalendarNote::validLink(c.link), c.valid) << c.link;
}

TEST(CalendarNote, ScheduleFollowsLateDeliveries) {
    CalendarNote note("n1", "2025-03-02", "t");  // 09:00 Tehran = 05:30Z
    note.intervalMinutes = 15;
    note.repeatCount = 5;
    struct Case { std::int64_t sent; std::optional<const char*> last; const char* next; };
    const Case cases[] = {
        {0, std::nullopt, "2025-03-02T05:30:00Z"},
        {2, "2025-03-02T06:10:00Z", "2025-03-02T06:25:00Z"},  // late: 09:40 + 15 = 09:55
        {2, "2025-03-02T05:50:00Z", "2025-03-02T06:05:00Z"},  // 09:20 + 15 is later than the slot
        {2, "2025-03-02T05:45:00Z", "2025-03-02T06:00:00Z"},  // on time: the 09:30 slot
        {2, "2025-03-02T05:35:00Z", "2025-03-02T06:00:00Z"},  // early: still the slot
    };
    for (const auto& c : cases) {
        note.sent = c.sent;
        note.lastSent = c.last ? std::optional<Instant>(at(*c.last)) : std::nullopt;
        EXPECT_EQ(iso8601::format(*note.nextDue()), c.next) << c.sent;
    }
    EXPECT_EQ(iso8601::format(*note.firstDue()), "2025-03-02T05:30:00Z");
    note.date = "2025-02-30";
    EXPECT_FALSE(note.firstDue());
    EXPECT_FALSE(note.nextDue());
}

TEST(CalendarNote, FirstReminderAcrossClockChanges) {
    struct Case { const char* date; int hour, minute; const char* first; };
    const Case cases[] = {
        {"2021-03-22", 0, 30, "2021-03-21T20:30:00Z"},   // skipped: the first instant after the gap
        {"2021-09-21", 23, 15, "2021-09-21T18:45:00Z"},  // twice: the earlier, still at +04:30
        {"2021-09-22", 9, 0, "2021-09-22T05:30:00Z"},
    };
    for (const auto& c : cases) {
        CalendarNote note("n", c.date, "t");
        note.hour = c.hour;
        note.minute = c.minute;
        EXPECT_EQ(iso8601::format(*note.firstDue()), c.first) << c.date;
    }
}

TEST(CalendarNote, ProgressSurvivesOnlyEditsOutsideTheSchedule) {
    CalendarNote stored("n1", "2025-03-02", "t");
    stored.repeatCount = 5;
    stored.sent = 3;
    stored.lastSent = at("2025-03-02T06:00:00Z");
    using Edit = std::function<void(CalendarNote&)>;
    struct Case { const char* name; Edit edit; bool keeps; };
    const Case cases[] = {
        {"title", [](CalendarNote& n) { n.title = "new"; }, true},
        {"text, link, place, colour",
         [](CalendarNote& n) { n.notes = "x"; n.link = "https://a.b"; n.location = "y"; n.color = "gold"; }, true},
        {"day", [](CalendarNote& n) { n.date = "2025-03-03"; }, false},
        {"minute", [](CalendarNote& n) { n.minute = 1; }, false},
        {"hour", [](CalendarNote& n) { n.hour = 10; }, false},
        {"count", [](CalendarNote& n) { n.repeatCount = 6; }, false},
        {"interval", [](CalendarNote& n) { n.intervalMinutes = 20; }, false},
        {"silenced", [](CalendarNote& n) { n.silent = true; }, false},
    };
    for (const auto& c : cases) {
        CalendarNote edit = stored;
        edit.sent = 0;
        edit.lastSent.reset();
        c.edit(edit);
        CalendarNote result = edit.preservingProgress(stored);
        EXPECT_EQ(result.sent, c.keeps ? 3 : 0) << c.name;
        EXPECT_EQ(result.lastSent, c.keeps ? stored.lastSent : std::nullopt) << c.name;
        EXPECT_EQ(result.title, edit.title) << c.name;
    }
}

TEST(CalendarNote, RemindersComplete) {
    CalendarNote note("n", "2025-03-02", "t");
    note.repeatCount = 2;
    note.sent = 2;
    note.lastSent = Instant{1};
    EXPECT_TRUE(note.remindersComplete());
    note.silent = true;
    EXPECT_FALSE(note.remindersComplete());
    note.silent = false;
    note.sent = 1;
    EXPECT_FALSE(note.remindersComplete());
}

TEST(CalendarNote, JsonDefaultsAndStrictTypes) {
    const auto minimal = json::parse(
        R"({"id":"a","date":"2025-03-02","title":"t","hour":9,"minute":0,"repeat":1,"interval_minutes":15,"silent":null,"x":1})");
    EXPECT_EQ(CalendarNote::fromJson(minimal), CalendarNote("a", "2025-03-02", "t"));

    for (const char* key : {"id", "date", "title", "hour", "minute", "repeat", "interval_minutes"}) {
        json::Json missing = minimal;
        missing.erase(key);
        EXPECT_THROW(CalendarNote::fromJson(missing), DecodeError) << key;
    }
    struct Bad { const char* key; json::Json value; };
    const Bad bad[] = {
        {"id", 1},           {"title", nullptr},   {"hour", 9.0},         {"hour", "9"},
        {"minute", true},    {"notes", 1},         {"silent", 0},         {"sent", "1"},
        {"link", false},     {"color", 2},         {"last_sent", 1},      {"last_sent", "yesterday"},
        {"last_sent", "2025-03-02T06:00:00.5Z"},
    };
    for (const auto& b : bad) {
        json::Json v = minimal;
        v[b.key] = b.value;
        EXPECT_THROW(CalendarNote::fromJson(v), DecodeError) << b.key << " = " << b.value.dump();
    }
}

TEST(CalendarNote, JsonRoundTripsWithSortedKeysAndWholeSeconds) {
    CalendarNote note("a", "2025-03-02", "t");
    note.notes = "n";
    note.link = "https://x.y";
    note.location = "l";
    note.color = "rose";
    note.silent = true;
    note.hour = 7;
    note.minute = 45;
    note.repeatCount = 3;
    note.intervalMinutes = 30;
    note.sent = 1;
    note.lastSent = Instant{1740900000.75};
    const std::string text = note.toJson().dump();
    EXPECT_EQ(text,
              R"({"color":"rose","date":"2025-03-02","hour":7,"id":"a","interval_minutes":30,)"
              R"("last_sent":"2025-03-02T07:20:00Z","link":"https://x.y","location":"l","minute":45,)"
              R"("notes":"n","repeat":3,"sent":1,"silent":true,"title":"t"})");
    CalendarNote back = CalendarNote::fromJson(json::parse(text));
    EXPECT_EQ(back.lastSent, Instant{1740900000});
    back.lastSent = note.lastSent;
    EXPECT_EQ(back, note);
    EXPECT_EQ(CalendarNote("a", "2025-03-02", "t").toJson().count("last_sent"), 0u);
}
