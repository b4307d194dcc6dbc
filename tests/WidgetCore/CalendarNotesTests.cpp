#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <new>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/CalendarNotesFile.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "Support/TempFolder.h"

using namespace qv;
namespace fs = std::filesystem;
using qv::testsupport::TempFolder;
using qv::testsupport::expectFileError;
using qv::testsupport::modeOf;
using qv::testsupport::slurp;
using qv::testsupport::spill;

namespace {

Instant at(const char* text) { return *iso8601::parse(text, false); }

CalendarNotes notesOf(std::size_t count) {
    CalendarNotes notes;
    for (std::size_t i = 0; i < count; ++i)
        notes.items.emplace_back("n" + std::to_string(i), "2025-03-02", "note " + std::to_string(i));
    return notes;
}

// Runs `work` in a child process whose address space may grow by at most `budget` bytes.
// The child's exit status: 0 when `work` returned, 2 when it ran out of memory, or what
// `work` itself exited with.
int runWithin(std::size_t budget, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::size_t kib = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) kib = std::stoul(line.substr(7));
        const rlimit limit{kib * 1024 + budget, kib * 1024 + budget};
        if (kib == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
        try {
            work();
        } catch (const std::bad_alloc&) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(CalendarNotes, ValidityCountsAndIds) {
    using Edit = std::function<void(CalendarNotes&)>;
    struct Case { const char* name; Edit edit; bool valid; };
    const Case cases[] = {
        {"empty", [](CalendarNotes& n) { n = CalendarNotes(); }, true},
        {"1000 notes", [](CalendarNotes& n) { n = notesOf(1000); }, true},
        {"1001 notes", [](CalendarNotes& n) { n = notesOf(1001); }, false},
        {"version 2", [](CalendarNotes& n) { n.version = 2; }, false},
        {"same id twice", [](CalendarNotes& n) { n.items[1].id = n.items[0].id; }, false},
        {"ids differing in case", [](CalendarNotes& n) { n.items[0].id = "A"; n.items[1].id = "a"; }, true},
        {"one invalid note", [](CalendarNotes& n) { n.items[1].hour = 24; }, false},
    };
    for (const auto& c : cases) {
        CalendarNotes notes = notesOf(2);
        c.edit(notes);
        EXPECT_EQ(notes.valid(), c.valid) << c.name;
    }
}

TEST(CalendarNotes, DueIndexPicksTheEarliestThenTheLowerIndex) {
    const Instant nine = at("2025-03-02T05:30:00Z");  // 09:00 Tehran
    CalendarNotes notes = notesOf(6);
    notes.items[0].silent = true;  // silent: never
    notes.items[1].repeatCount = 1;
    notes.items[1].sent = 1;
    notes.items[1].lastSent = nine;                                     // done: never
    notes.items[2].date = "2025-02-30";                                 // unreadable day: never
    notes.items[3].minute = 1;                                          // due one minute later
    notes.items[4].hour = 8;                                            // due an hour earlier
    // items[5]: due exactly at nine
    EXPECT_EQ(notes.dueIndex(nine), 4u);
    notes.items[4].hour = 9;  // now 4 and 5 tie: the lower index wins
    EXPECT_EQ(notes.dueIndex(nine), 4u);
    notes.items[4].silent = true;
    EXPECT_EQ(notes.dueIndex(nine), 5u);  // due exactly now counts
    EXPECT_EQ(notes.dueIndex(nine - 1), std::nullopt);
    EXPECT_EQ(notes.dueIndex(nine + 60), 5u);
    notes.items[5].silent = true;
    EXPECT_EQ(notes.dueIndex(nine + 59), std::nullopt);  // item 3 is due one second later
    EXPECT_EQ(notes.dueIndex(nine + 60), 3u);
}

TEST(CalendarNotes, SilencingTheFirstMatchOnly) {
    CalendarNotes notes = notesOf(3);
    notes.items[2].id = "n0";  // impossible in a valid file
    notes.items[0].sent = 1;
    notes.items[0].lastSent = Instant{5};
    EXPECT_EQ(notes.silencing("missing"), std::nullopt);
    auto silenced = notes.silencing("n0");
    ASSERT_TRUE(silenced);
    EXPECT_TRUE(silenced->items[0].silent);
    EXPECT_EQ(silenced->items[0].sent, 1);
    EXPECT_EQ(silenced->items[0].lastSent, Instant{5});
    EXPECT_FALSE(silenced->items[2].silent);
    EXPECT_FALSE(silenced->items[1].silent);
}

TEST(CalendarNotes, SaveAndLoadRoundTrip) {
    TempFolder folder;
    const fs::path path = folder.path() / "Taldorix" / "reminders-v1.json";
    EXPECT_EQ(CalendarNotes::load(path), CalendarNotes());  // no file: no notes

    CalendarNotes notes = notesOf(3);
    notes.items[1].sent = 1;
    notes.items[1].lastSent = Instant{1740900000};
    notes.items[2].title = "\xD8\xAF\xD9\x86\xD8\xAF\xD8\xA7\xD9\x86\xE2\x80\x8C\xD9\xBE\xD8\xB2\xD8\xB4\xDA\xA9";
    notes.save(path);
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(path.parent_path()), 0700);
    EXPECT_EQ(CalendarNotes::load(path), notes);

    const std::string text = slurp(path);
    EXPECT_NE(text.find("\n  \"items\""), std::string::npos) << "pretty-printed";
    EXPECT_LT(text.find("\"items\""), text.find("\"version\""));
}

// The file stays exactly as it was whenever a load fails.
TEST(CalendarNotes, LoadRefusesWithoutTouchingTheFile) {
    const std::string good = R"({"items":[],"version":1})";
    auto noteText = [](const char* extra) {
        return std::string(R"({"version":1,"items":[{"id":"a","date":"2025-03-02","title":"t","hour":9,)"
                           R"("minute":0,"repeat":1,"interval_minutes":15)") +
               extra + "}]}";
    };
    struct Case { const char* name; std::string bytes; int outcome; };  // 0 loads, -1 decoding, else code
    const Case cases[] = {
        {"exactly 24 MiB", good + std::string(CalendarNotes::byteLimit - good.size(), ' '), 0},
        {"one byte over", good + std::string(CalendarNotes::byteLimit + 1 - good.size(), ' '), fileCode::readCorruptFile},
        {"version 2", R"({"items":[],"version":2})", fileCode::readCorruptFile},
        {"no version", R"({"items":[]})", -1},
        {"no items", R"({"version":1})", -1},
        {"note without hour", R"({"version":1,"items":[{"id":"a","date":"2025-03-02","title":"t","minute":0,"repeat":1,"interval_minutes":15}]})", -1},
        {"bad last_sent", noteText(R"(,"sent":1,"last_sent":"now")"), -1},
        {"invalid note", noteText(R"(,"color":"red")"), fileCode::readCorruptFile},
        {"duplicate ids", R"({"version":1,"items":[)" + std::string(R"({"id":"a","date":"2025-03-02","title":"t","hour":9,"minute":0,"repeat":1,"interval_minutes":15},)") +
                              R"({"id":"a","date":"2025-03-03","title":"u","hour":9,"minute":0,"repeat":1,"interval_minutes":15}]})", fileCode::readCorruptFile},
        {"not JSON", "{\"items\":[", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path path = folder.path() / "reminders-v1.json";
        spill(path, c.bytes);
        if (c.outcome == 0) {
            EXPECT_EQ(CalendarNotes::load(path), CalendarNotes());
        } else if (c.outcome == -1) {
            EXPECT_THROW(CalendarNotes::load(path), DecodeError);
        } else {
            expectFileError([&] { CalendarNotes::load(path); }, c.outcome, c.name);
        }
        EXPECT_TRUE(slurp(path) == c.bytes);
    }
}

TEST(CalendarNotes, LoadAcceptsAThousandAndRefusesOneMore) {
    for (std::size_t count : {1000u, 1001u}) {
        TempFolder folder;
        const fs::path path = folder.path() / "reminders-v1.json";
        const CalendarNotes notes = notesOf(count);
        spill(path, notes.toJson().dump());
        if (count == 1000) {
            EXPECT_EQ(CalendarNotes::load(path), notes);
        } else {
            expectFileError([&] { CalendarNotes::load(path); }, fileCode::readCorruptFile, "1001 notes");
        }
    }
}

TEST(CalendarNotes, SaveRefusesInvalidContentAndKeepsTheOldFile) {
    struct Case { const char* name; CalendarNotes notes; };
    CalendarNotes duplicate = notesOf(2);
    duplicate.items[1].id = "n0";
    CalendarNotes version2 = notesOf(1);
    version2.version = 2;
    const Case cases[] = {{"1001 notes", notesOf(1001)}, {"same id twice", duplicate}, {"version 2", version2}};
    for (const auto& c : cases) {
        TempFolder folder;
        const fs::path path = folder.path() / "reminders-v1.json";
        notesOf(1).save(path);
        const std::string before = slurp(path);
        expectFileError([&] { c.notes.save(path); }, fileCode::writeInapplicableStringEncoding, c.name);
        EXPECT_EQ(slurp(path), before) << c.name;
    }
}

// A notes file that could not be read is never written over during that run.
TEST(CalendarNotesFile, NeverOverwritesAFileItCouldNotRead) {
    TempFolder folder;
    const fs::path path = folder.path() / "reminders-v1.json";
    const std::string damaged = R"({"items":[],"version":2})";
    spill(path, damaged);

    CalendarNotesFile file(path);
    EXPECT_THROW(file.load(), Error);
    EXPECT_TRUE(file.unreadable());
    expectFileError([&] { file.save(notesOf(1)); }, fileCode::writeNoPermission, "save after failed load");
    EXPECT_EQ(slurp(path), damaged);

    CalendarNotesFile fresh(folder.path() / "other.json");
    EXPECT_EQ(fresh.load(), CalendarNotes());
    EXPECT_FALSE(fresh.unreadable());
    fresh.save(notesOf(1));
    EXPECT_EQ(fresh.load(), notesOf(1));
}

// A file just under the size limit costs a few times its size to load, whatever it holds: the
// text limits are checked without copying the text and stop just past the limit.
TEST(CalendarNotes, LoadingAFileWithinTheSizeLimitStaysWithinAFewTimesItsSize) {
    const std::size_t size = CalendarNotes::byteLimit - 4096;
    auto fill = [](const std::string& piece, std::size_t bytes) {
        std::string text;
        text.reserve(bytes);
        while (text.size() + piece.size() <= bytes) text += piece;
        return text;
    };
    // One note whose `member` is `start` and then `piece` repeated up to the file size.
    auto oneNote = [&](const char* member, const std::string& start, const std::string& piece) {
        json::Json item = CalendarNote("n0", "2025-03-02", "title").toJson();
        item[member] = start;
        const std::string shell = json::Json{{"items", json::Json::array({item})}, {"version", 1}}.dump();
        item[member] = start + fill(piece, size - shell.size());
        return json::Json{{"items", json::Json::array({item})}, {"version", 1}}.dump();
    };
    auto fullNotes = [] {
        CalendarNotes notes = notesOf(1000);
        for (auto& note : notes.items) {
            note.title = std::string(140, 'a');
            note.notes = std::string(2000, 'b');
            note.location = std::string(300, 'c');
        }
        return notes.toJson().dump();
    };
    struct Case { const char* name; std::string text; bool valid; };
    const Case cases[] = {
        {"a title of 24 MB", oneNote("title", "", "a"), false},
        {"notes of 24 MB", oneNote("notes", "", "b "), false},
        {"a location of 24 MB", oneNote("location", "", "c"), false},
        {"a title of one character 24 MB long", oneNote("title", "e", "\xCC\x81"), true},
        {"a thousand full notes", fullNotes(), true},
        {"brackets nested to the size limit", std::string(size, '['), false},
        {"brackets nested to the size limit, then closed", std::string(size / 2, '[') + std::string(size / 2, ']'), false},
    };
    TempFolder folder;
    const fs::path path = folder.path() / "reminders-v1.json";
    // Read a small file first, so the child only counts what the large one costs.
    spill(path, notesOf(1).toJson().dump());
    ASSERT_EQ(CalendarNotes::load(path).items.size(), 1u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.text.size(), CalendarNotes::byteLimit);
        spill(path, c.text);
        const int outcome = runWithin(6 * size, [&] {
            bool valid = false;
            try {
                CalendarNotes::load(path);
                valid = true;
            } catch (const Error&) {
            }
            if (valid != c.valid) ::_exit(4);
        });
        EXPECT_EQ(outcome, 0) << "2: out of memory, 4: wrong outcome";
    }
}
