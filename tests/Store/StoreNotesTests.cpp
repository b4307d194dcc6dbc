// The notes operations: loading, saving, deleting and silencing, a failed write at every step,
// and the reminder loop over the injected clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>

#include "Store/PrayerStateCheck.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Popups/PrayerPopupController.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrayerTimes.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

namespace fs = std::filesystem;

// The Persian read-failure message. The harness's default preferences are not English, so this is
// the text expected there.
const std::string readMessage = "یادداشت\u200cها قابل خواندن نیستند؛ فایل قبلی محفوظ است.";
const std::string writeMessageEn = "Could not save; previous notes are preserved.";
const std::string invalidMessageEn = "Enter a title and valid time; links must use http:// or https://.";
const std::string limitMessageEn = "You can save up to 1,000 notes.";
// Expected when saving with default Preferences(), as opposed to english().
const std::string limitMessageFa = "حداکثر ۱۰۰۰ یادداشت قابل ذخیره است.";

// A valid note titled "Note <id>" on the given day, at 09:00 unless another time is given.
CalendarNote noteOn(const std::string& id, const std::string& day, int hour = 9, int minute = 0) {
    CalendarNote note(id, day, "Note " + id);
    note.hour = hour;
    note.minute = minute;
    return note;
}

CalendarNotes notesOf(std::vector<CalendarNote> items) {
    CalendarNotes notes;
    notes.items = std::move(items);
    return notes;
}

// Notes with distinct ids n0, n1, … all on the same day at 09:00, used to fill the list up to any
// count.
CalendarNotes manyNotes(std::size_t count) {
    CalendarNotes notes;
    for (std::size_t i = 0; i < count; ++i) notes.items.push_back(noteOn("n" + std::to_string(i), "2024-03-20"));
    return notes;
}

Preferences english() {
    Preferences p;
    p.language = Language::english;
    return p;
}

fs::path notesFile(const StoreHarness& h) { return h.appFolder() / "reminders-v1.json"; }

// Each case leaves a notes file the store must refuse. The store must then flag the failure, hold
// no notes, and refuse every later write, so the file stays byte for byte as it was.
TEST(StoreNotesLoad, AFileThatCannotBeReadIsKeptAndNeverWritten) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const auto writeJson = [](const CalendarNotes& notes) {
        return [notes](const fs::path& path) { spill(path, notes.toJson().dump(2)); };
    };
    auto duplicate = manyNotes(2);
    // Two otherwise valid notes that share the id of the first.
    duplicate.items[1].id = duplicate.items[0].id;
    auto longTitle = manyNotes(1);
    longTitle.items[0].title = std::string(10000, 'x');
    const Case cases[] = {
        {"damaged", [](const fs::path& p) { spill(p, "{\"version\": 1, \"items\": [ {"); }},
        {"too large", [](const fs::path& p) { spill(p, std::string(CalendarNotes::byteLimit + 1, ' ')); }},
        {"1001 notes", writeJson(manyNotes(1001))},
        {"duplicate ids", writeJson(duplicate)},
        {"10,000-character title", writeJson(longTitle)},
        {"a link", [](const fs::path& p) {
             // The target is a valid notes file, yet the link itself must still be refused.
             spill(p.parent_path() / "elsewhere.json", manyNotes(1).toJson().dump());
             fs::create_symlink("elsewhere.json", p);
         }},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness h;
        fs::create_directories(h.appFolder());
        c.make(notesFile(h));
        // A folder cannot be read as text, so for it only its staying a folder is checked.
        const bool folder = fs::is_directory(notesFile(h));
        const std::string before = folder ? "" : slurp(notesFile(h));

        auto& store = h.make();
        EXPECT_TRUE(store.notesReadFailed());
        EXPECT_TRUE(store.calendarNotes().items.empty());
        EXPECT_EQ(store.notesError(), readMessage);

        // Every mutating path is tried. saveNote and silenceNote must report failure. deleteNote
        // and calendarTick return nothing, so they are judged by the file, the reloads and the
        // posts below.
        EXPECT_FALSE(store.saveNote(noteOn("fresh", "2024-03-20")));
        EXPECT_FALSE(store.silenceNote("n0"));
        store.deleteNote("n0");
        store.calendarTick(h.clock->now());
        EXPECT_EQ(store.notesError(), readMessage);
        EXPECT_EQ(fs::is_directory(notesFile(h)), folder);
        if (!folder) {
            EXPECT_EQ(slurp(notesFile(h)), before);
        }
        // No widget reload and no reminder may result from a store that could not read its notes.
        EXPECT_EQ(h.reloads, 0);
        EXPECT_TRUE(h.notifications->posts.empty());
    }
}

TEST(StoreNotesLoad, MissingFilesGiveEmptyNotesAndMarkupTitlesLoadAsText) {
    StoreHarness h;
    {
        // First store: neither the notes file nor the prayer state exists yet.
        auto& store = h.make();
        EXPECT_TRUE(store.calendarNotes().items.empty());
        EXPECT_EQ(store.notesError(), "");
        EXPECT_FALSE(store.notesReadFailed());
        // No prayer state: nothing played yet, and the chime is on.
        const auto prayers = prayersOfNextDay(h.clock->now());
        ASSERT_FALSE(prayers.empty());
        // One second after the next day's first prayer, the chime plays once, which shows a
        // missing prayer state reads as "nothing played".
        store.calendarTick(prayers[0].at + 1);
        EXPECT_EQ(h.sounds->plays("prayer_chime.wav"), 1);
        // Removes the state the first store just wrote, so the second store also starts without
        // one.
        std::filesystem::remove(h.prayerStateFile());
    }
    auto notes = manyNotes(1);
    // Markup and ampersands must come back unchanged as plain title text.
    notes.items[0].title = "<b>bold</b> & <a href='x'>link</a>";
    notes.save(notesFile(h));
    auto& store = h.make();
    ASSERT_EQ(store.calendarNotes().items.size(), 1u);
    EXPECT_EQ(store.calendarNotes().items[0].title, notes.items[0].title);
}

TEST(StoreNotesLoad, ThePrayerStateIsAcceptedWholeOrNotAtAll) {
    const std::string valid = R"({"fajr":"2024-03-20"})";
    // The head is 20 bytes, so for size 4096 it adds 4075 spaces and a closing brace: 20 + 4075 +
    // 1 = 4096.
    auto padded = [](std::size_t size) {  // a valid object of exactly `size` bytes
        const std::string head = R"({"fajr":"2024-03-20")";
        return head + std::string(size - head.size() - 1, ' ') + "}";
    };
    using Played = std::map<std::string, std::string>;
    struct Case {
        std::string text;
        std::optional<Played> played;  // none: refused whole
    };
    const Played fajr{{"fajr", "2024-03-20"}};
    // 4096 bytes is accepted and 4097 refused. A refused file yields no played prayers at all,
    // never a partial map.
    const Case cases[] = {
        {"{}", Played{}},
        {valid, fajr},
        {R"({"fajr":"2024-03-20","dhuhr":"2024-03-19","maghrib":"2024-03-18"})",
         Played{{"fajr", "2024-03-20"}, {"dhuhr", "2024-03-19"}, {"maghrib", "2024-03-18"}}},
        {padded(4096), fajr},
        {padded(4097), std::nullopt},
        {R"({"fajr":"2024-03-20","isha":"2024-03-20"})", std::nullopt},
        {R"({"fajr":"2024-3-20"})", std::nullopt},
        {R"({"fajr":20240320})", std::nullopt},
        {R"(["fajr"])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        StoreHarness h;
        expectPrayerStateReadAs(h, c.text, c.played);
        // Reading the prayer state, even when refused, never touches the notes error.
        EXPECT_EQ(h.store().notesError(), "");
    }
}

class StoreNotesTest : public ::testing::Test {
protected:
    // Writes the notes first, so the new store loads them at construction.
    AppStore& make(CalendarNotes notes, Preferences p = english()) {
        notes.save(notesFile(h));
        return h.make(p);
    }
    // Reads the file back from disk to compare against the store's memory.
    CalendarNotes onDisk() const { return CalendarNotes::load(notesFile(h)); }
    StoreHarness h;
};

TEST_F(StoreNotesTest, SavingValidatesMergesAndKeepsTheLimit) {
    // n5 already has 2 of its 3 reminders sent, and sits at index 5 of a full list of 1000.
    CalendarNote delivered = noteOn("n5", "2024-03-20");
    delivered.repeatCount = 3;
    delivered.sent = 2;
    delivered.lastSent = Instant::fromUnix(1'710'900'000);
    auto full = manyNotes(1000);
    full.items[5] = delivered;

    // The edit carries sent 0 and no lastSent. Keeping 2 afterwards shows the store takes progress
    // from its own copy, not from the caller's.
    CalendarNote titleOnly = delivered;
    titleOnly.title = "Renamed";
    titleOnly.sent = 0;
    titleOnly.lastSent.reset();
    // A changed hour is a schedule change, so progress restarts at 0.
    CalendarNote newHour = titleOnly;
    newHour.hour = 10;
    CalendarNote invalid = noteOn("n1", "2024-03-20");
    invalid.link = "ftp://example.com";

    struct Case {
        const char* name;
        CalendarNote note;
        bool saved;
        std::string message;
        std::int64_t sentAfter;  // of n5
    };
    // "n1000" is a new id while 1000 notes are stored, so it is refused on the limit. The ftp link
    // is refused as invalid.
    const Case cases[] = {
        {"title edit keeps the progress", titleOnly, true, "", 2},
        {"schedule edit restarts it", newHour, true, "", 0},
        {"new note beyond the limit", noteOn("n1000", "2024-03-20"), false, limitMessageEn, 2},
        {"invalid note", invalid, false, invalidMessageEn, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& store = make(full);
        const int reloads = h.reloads;
        EXPECT_EQ(store.saveNote(c.note), c.saved);
        EXPECT_EQ(store.notesError(), c.message);
        EXPECT_EQ(store.calendarNotes(), onDisk());
        EXPECT_EQ(onDisk().items.size(), 1000u);
        EXPECT_EQ(onDisk().items[5].sent, c.sentAfter);
        EXPECT_EQ(onDisk().items[5].title, c.saved ? "Renamed" : delivered.title);
        EXPECT_EQ(h.reloads, reloads + (c.saved ? 1 : 0));  // a forced publish on every write
    }

    // Default preferences produce the Persian limit message.
    auto& store = make(full, Preferences());
    EXPECT_FALSE(store.saveNote(noteOn("n1000", "2024-03-20")));
    EXPECT_EQ(store.notesError(), limitMessageFa);
}

// A silent note asks nothing. Each save of a reminding note asks again, even for the same id: two
// saves give two requests.
TEST_F(StoreNotesTest, OnlyANoteThatRemindsAsksForPermissionEveryTime) {
    auto& store = make(CalendarNotes());
    CalendarNote quiet = noteOn("q", "2024-03-20");
    quiet.silent = true;
    EXPECT_TRUE(store.saveNote(quiet));
    EXPECT_EQ(h.notifications->authorizationRequests, 0);
    EXPECT_TRUE(store.saveNote(noteOn("r", "2024-03-20")));
    EXPECT_TRUE(store.saveNote(noteOn("r", "2024-03-21")));
    EXPECT_EQ(h.notifications->authorizationRequests, 2);
    EXPECT_EQ(onDisk().items.size(), 2u);
    // Saving id "r" again replaces the stored note at its position rather than appending.
    EXPECT_EQ(onDisk().items[1].date, "2024-03-21");  // replaced in place
}

// The snapshot is removed first. Its reappearance and one reload show that deleting an unknown id
// still rewrites and republishes.
TEST_F(StoreNotesTest, DeletingRewritesEvenForAnUnknownId) {
    auto& store = make(manyNotes(3));
    fs::remove(h.snapshotFile());
    store.deleteNote("nobody");
    EXPECT_EQ(onDisk(), manyNotes(3));
    EXPECT_TRUE(fs::exists(h.snapshotFile()));
    EXPECT_EQ(h.reloads, 1);

    store.deleteNote("n1");
    EXPECT_THAT(onDisk().items, ::testing::ElementsAre(::testing::Field(&CalendarNote::id, "n0"),
                                                       ::testing::Field(&CalendarNote::id, "n2")));
    EXPECT_EQ(store.calendarNotes(), onDisk());
}

TEST_F(StoreNotesTest, SilencingTakesAwayExactlyThatNotesReminders) {
    // Posted ids are <note id>-<count>. Silencing "a" withdraws a-1 and a-2 but keeps a-1-1 (which
    // parses as note "a-1"), ab-1, a-x and a-.
    auto& store = make(notesOf({noteOn("a", "2024-03-20"), noteOn("a-1", "2024-03-20"), noteOn("ab", "2024-03-20")}));
    for (const char* id : {"a-1", "a-2", "a-1-1", "ab-1", "a-x", "a-"})
        h.notifications->post({id, "t", "b", "TALDORIX_NOTE", {}}, {});
    h.notifications->answerPosts();

    EXPECT_TRUE(store.silenceNote("a"));
    // Only note "a" turns silent; note "a-1", despite the shared prefix, is left alone.
    EXPECT_TRUE(onDisk().items[0].silent);
    EXPECT_FALSE(onDisk().items[1].silent);
    EXPECT_THAT(h.notifications->delivered(), ::testing::ElementsAre("a-1-1", "ab-1", "a-x", "a-"));

    // An unknown id returns false without setting an error.
    EXPECT_FALSE(store.silenceNote("zzz"));
    EXPECT_EQ(store.notesError(), "");
}

// Every write of the notes and the prayer state fails at each of its steps in turn: the file,
// the memory and the screen stay as they were.
TEST_F(StoreNotesTest, AFailedWriteAtAnyStepLeavesFileAndMemoryAsTheyWere) {
    // Each step names the system call made to fail: openat, write, fsync or renameat.
    enum class Step { open, write, flush, rename };
    struct Operation {
        const char* name;
        std::function<bool(AppStore&)> run;  // true when it reported success
    };
    // Dated today at 00:00, so it is already due at the clock's current time.
    CalendarNote due = noteOn("d", "", 0, 0);
    due.date = IranianCalendar::key(h.clock->now());
    const Operation operations[] = {
        {"save", [](AppStore& s) { return s.saveNote(noteOn("new", "2024-03-20")); }},
        {"edit", [](AppStore& s) {
             auto n = s.calendarNotes().items[0];
             n.title = "changed";
             return s.saveNote(n);
         }},
        {"delete", [](AppStore& s) { s.deleteNote("n0"); return false; }},
        {"silence", [](AppStore& s) { return s.silenceNote("n0"); }},
        {"count a reminder", [this](AppStore& s) {
             s.calendarTick(h.clock->now());
             return !h.notifications->posts.empty();
         }},
    };
    for (const auto& op : operations) {
        for (Step step : {Step::open, Step::write, Step::flush, Step::rename}) {
            SCOPED_TRACE(std::string(op.name) + " failing at step " + std::to_string(static_cast<int>(step)));
            h.notifications->posts.clear();
            // Two ordinary notes plus the due one, rebuilt for every combination so each starts
            // from the same file.
            auto notes = manyNotes(2);
            notes.items.push_back(due);
            auto& store = make(notes);
            const std::string before = slurp(notesFile(h));
            const CalendarNotes memory = store.calendarNotes();

            // Copies the real call table and replaces one entry with a failure carrying its errno.
            auto calls = PrivateFiles::testing::systemCalls();
            switch (step) {
            case Step::open: calls.openat = [](int, const char*, int, mode_t) { errno = EACCES; return -1; }; break;
            case Step::write: calls.write = [](int, const void*, std::size_t) -> ssize_t { errno = ENOSPC; return -1; }; break;
            case Step::flush: calls.fsync = [](int) { errno = EIO; return -1; }; break;
            case Step::rename: calls.renameat = [](int, const char*, int, const char*) { errno = EXDEV; return -1; }; break;
            }
            {
                // The failing call is installed only for this scope, so the later tick runs with
                // working calls.
                PrivateFiles::testing::ScopedSysCalls scoped(calls);
                EXPECT_FALSE(op.run(store));
            }
            EXPECT_EQ(slurp(notesFile(h)), before);
            EXPECT_EQ(store.calendarNotes(), memory);
            EXPECT_EQ(store.notesError(), writeMessageEn);
            // No temporary ".private-" file may be left behind after a failed write.
            for (const auto& entry : fs::directory_iterator(h.appFolder()))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".private-")) << entry.path();
            // Nothing is left waiting: a minute on, the due reminder goes out.
            store.calendarTick(h.clock->now() + 60);
            EXPECT_THAT(h.notifications->posts, ::testing::Contains(::testing::Field(&NotificationRequest::id, "d-1")));
        }
    }

    // The prayer state: no chime, nothing on disk, and no chime for the rest of the run.
    const auto city = PrayerTimes::city("112931");
    ASSERT_TRUE(city);
    const auto times = PrayerTimes::times(h.clock->now() + 86400, *city);
    ASSERT_GE(times.size(), 2u);
    for (Step step : {Step::open, Step::write, Step::flush, Step::rename}) {
        StoreHarness p;
        auto& store = p.make();
        auto calls = PrivateFiles::testing::systemCalls();
        if (step == Step::open) calls.openat = [](int, const char*, int, mode_t) { errno = EACCES; return -1; };
        if (step == Step::write) calls.write = [](int, const void*, std::size_t) -> ssize_t { errno = ENOSPC; return -1; };
        if (step == Step::flush) calls.fsync = [](int) { errno = EIO; return -1; };
        if (step == Step::rename) calls.renameat = [](int, const char*, int, const char*) { errno = EXDEV; return -1; };
        {
            PrivateFiles::testing::ScopedSysCalls scoped(calls);
            // The first prayer's chime needs a state write, and here that write fails.
            store.calendarTick(times[0].at + 1);
        }
        // Nothing on disk, and the chime stays off for the run.
        EXPECT_FALSE(fs::exists(p.prayerStateFile()));
        // A later prayer neither chimes nor shows a popup. After one failed state write, this
        // store keeps the chime off for the rest of its life.
        store.calendarTick(times[1].at + 1);
        EXPECT_EQ(p.sounds->plays("prayer_chime.wav"), 0);
        EXPECT_FALSE(store.prayerPopups().visible(times[1].at + 1));
    }
}

// The reminder loop over the clock: each second a tick, the service's answers right after
// (refused where the case says so), and the user's actions at the given seconds.
class ReminderLoopTest : public StoreNotesTest {
protected:
    // One posted reminder: seconds after start, and the request id.
    struct Post {
        int at;
        std::string id;
        bool operator==(const Post&) const = default;
    };

    void SetUp() override {
        // 03:00 Tehran on the clock's day: in the future of the harness clock (01:43).
        CalendarNote probe = noteOn("probe", IranianCalendar::key(h.clock->now()), 3, 0);
        // start is when a 03:00 note on the clock's day first falls due. All loop times are
        // offsets from it.
        start = *probe.firstDue();
        ASSERT_GT(start, h.clock->now());
    }

    // A 03:00 note on start's day, due at offset 0, sending repeat reminders interval minutes
    // apart.
    CalendarNote reminding(const std::string& id, int repeat, int interval) const {
        CalendarNote note = noteOn(id, IranianCalendar::key(start), 3, 0);
        note.repeatCount = repeat;
        note.intervalMinutes = interval;
        return note;
    }

    // For each second from..to inclusive: run any action set for that second, tick at start + t,
    // and record new posts with their second. Then answer all pending posts, refusing them when t
    // is in refuseAt. With answer false, posts stay pending.
    std::vector<Post> run(AppStore& store, int from, int to, const std::set<int>& refuseAt = {},
                          const std::map<int, std::function<void()>>& actions = {}, bool answer = true) {
        std::vector<Post> posts;
        for (int t = from; t <= to; ++t) {
            if (auto a = actions.find(t); a != actions.end()) a->second();
            const std::size_t before = h.notifications->posts.size();
            store.calendarTick(start + t);
            for (std::size_t i = before; i < h.notifications->posts.size(); ++i)
                posts.push_back({t, h.notifications->posts[i].id});
            if (answer) {
                h.notifications->refuse = refuseAt.count(t) > 0;
                h.notifications->answerPosts();
            }
        }
        return posts;
    }

    Instant start;
};

TEST_F(ReminderLoopTest, DueRemindersGoOutOneAtATimeAtLeast30SecondsApart) {
    struct Case {
        const char* name;
        std::vector<CalendarNote> notes;
        std::set<int> refuseAt;
        std::vector<Post> expected;
        std::vector<std::int64_t> sentAfter;
    };
    // Intervals run from the actual send. b at 0 pushes a to 30 and a-2 to 30 + 300 = 330.
    // Refusals at 0 and 30 land a-1 at 60 and a-2 at 360.
    const Case cases[] = {
        {"one note, three reminders five minutes apart", {reminding("a", 3, 5)}, {},
         {{0, "a-1"}, {300, "a-2"}, {600, "a-3"}}, {3}},
        {"two notes due together: the earlier in the list first, the other 30 s later",
         {reminding("b", 1, 5), reminding("a", 2, 5)}, {},
         {{0, "b-1"}, {30, "a-1"}, {330, "a-2"}}, {1, 2}},
        {"a refused reminder is uncounted and tried again 30 s later", {reminding("a", 2, 5)}, {0, 30},
         {{0, "a-1"}, {30, "a-1"}, {60, "a-1"}, {360, "a-2"}}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& store = make(notesOf(c.notes));
        // Starting at -5 checks that nothing goes out before the due second.
        EXPECT_EQ(run(store, -5, 700, c.refuseAt), c.expected);
        for (std::size_t i = 0; i < c.sentAfter.size(); ++i) {
            // The count must match both in memory and on disk.
            EXPECT_EQ(store.calendarNotes().items[i].sent, c.sentAfter[i]);
            EXPECT_EQ(onDisk().items[i].sent, c.sentAfter[i]);
        }
    }
}

TEST_F(ReminderLoopTest, TheBodyEndsWithTheCounterInTheLanguagesDigits) {
    auto full = reminding("a", 3, 5);
    full.title = "Dentist";
    full.notes = "Bring the card";
    full.location = "Tajrish";
    full.link = "https://example.com/x";
    struct Case {
        CalendarNote note;
        Preferences preferences;
        std::string title;
        std::vector<std::string> bodies;
    };
    // Empty notes, location and link leave just a newline before the counter, as in the Persian
    // case.
    const Case cases[] = {
        {full, english(), "Reminder · Dentist",
         {"Bring the card\nTajrish\nhttps://example.com/x\nNotification 1 / 3",
          "Bring the card\nTajrish\nhttps://example.com/x\nNotification 2 / 3",
          "Bring the card\nTajrish\nhttps://example.com/x\nNotification 3 / 3"}},
        {reminding("a", 2, 5), Preferences(), "یادآوری · Note a", {"\nاعلان ۱ / ۲", "\nاعلان ۲ / ۲"}},
    };
    for (const auto& c : cases) {
        h.notifications->posts.clear();
        auto& store = make(notesOf({c.note}), c.preferences);
        // Over 700 s the three reminders go out at 0, 300 and 600.
        run(store, 0, 700);
        ASSERT_EQ(h.notifications->posts.size(), c.bodies.size());
        for (std::size_t i = 0; i < c.bodies.size(); ++i) {
            const auto& post = h.notifications->posts[i];
            EXPECT_EQ(post.id, "a-" + std::to_string(i + 1));
            EXPECT_EQ(post.title, c.title);
            EXPECT_EQ(post.body, c.bodies[i]);
            EXPECT_EQ(post.category, "TALDORIX_NOTE");
            // The note's id travels in userInfo under "note_id".
            EXPECT_EQ(post.userInfo, (std::map<std::string, std::string>{{"note_id", "a"}}));
        }
    }
}

TEST_F(ReminderLoopTest, ChangesWhileARequestIsPendingWin) {
    struct Case {
        const char* name;
        std::function<void(AppStore&)> meanwhile;
        bool refused;
        std::vector<std::vector<std::string>> removals;
        std::optional<std::int64_t> sentAfter;  // none: the note is gone
        std::string next;                       // the reminder that goes out next
    };
    // The cases give the answer's outcomes. Delete or silence withdraws the shown a-1. A refused
    // hour edit keeps the edit's 0, so b goes next. A refused title edit rolls a back to 0 while a
    // is still due, so a-1 goes again.
    const Case cases[] = {
        {"deleted: the shown reminder is taken back", [](AppStore& s) { s.deleteNote("a"); }, false, {{"a-1"}}, {},
         "b-1"},
        {"silenced: taken back too", [](AppStore& s) { s.silenceNote("a"); }, false, {{"a-1"}}, 1, "b-1"},
        {"edited and refused: the edit's count stands", [](AppStore& s) {
             auto n = s.calendarNotes().items[0];
             n.hour = 4;
             s.saveNote(n);
         }, true, {}, 0, "b-1"},
        {"title edited and refused: the count is rolled back", [](AppStore& s) {
             auto n = s.calendarNotes().items[0];
             n.title = "renamed";
             s.saveNote(n);
         }, true, {}, 0, "a-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.notifications->posts.clear();
        h.notifications->removals.clear();
        // "b", due with "a", waits its turn behind a's request.
        auto& store = make(notesOf({reminding("a", 3, 5), reminding("b", 1, 5)}));
        // Posts are left unanswered, so a-1 stays pending and b waits the whole 40 seconds.
        EXPECT_EQ(run(store, 0, 40, {}, {}, false), (std::vector<Post>{{0, "a-1"}}));  // not answered yet
        ASSERT_EQ(h.notifications->unanswered(), 1u);
        c.meanwhile(store);
        // The answer arrives only after the change.
        h.notifications->refuse = c.refused;
        h.notifications->answerPosts();
        EXPECT_EQ(h.notifications->removals, c.removals);
        const auto& items = onDisk().items;
        const auto a = std::find_if(items.begin(), items.end(), [](const CalendarNote& n) { return n.id == "a"; });
        if (c.sentAfter) {
            ASSERT_NE(a, items.end());
            EXPECT_EQ(a->sent, *c.sentAfter);
        } else {
            EXPECT_EQ(a, items.end());
        }
        // Whatever the answer, memory and file must agree.
        EXPECT_EQ(store.calendarNotes(), onDisk());
        // Answered, the loop goes on: with "b", or "a" again when it is due again.
        EXPECT_EQ(run(store, 41, 41), (std::vector<Post>{{41, c.next}}));
    }
}

// Without a notification service, each try writes the count and then takes it back.
TEST_F(ReminderLoopTest, WithoutANotificationServiceNothingIsCountedAndTheLoopGoesOn) {
    notesOf({reminding("a", 1, 5)}).save(notesFile(h));
    auto environment = h.environment();
    environment.notifications = nullptr;
    AppStore::Options options;
    options.preferences = std::make_shared<const Preferences>(english());
    AppStore store(std::move(environment), std::move(options));
    // Each try counts the reminder on disk and takes the count back, both published at once.
    std::vector<int> tries;
    for (int t = 0; t <= 95; ++t) {
        const int reloads = h.reloads;
        store.calendarTick(start + t);
        if (h.reloads != reloads) tries.push_back(t);
        // A tick either leaves reloads alone or adds exactly two: one for the count and one for
        // its rollback.
        EXPECT_EQ(h.reloads - reloads, h.reloads == reloads ? 0 : 2) << t;
    }
    // Retries come 30 s apart, so within 0..95 they fall at 0, 30, 60 and 90.
    EXPECT_EQ(tries, (std::vector<int>{0, 30, 60, 90}));
    EXPECT_EQ(onDisk().items[0].sent, 0);
    EXPECT_EQ(store.calendarNotes().items[0].sent, 0);
}

class PrayerDaysTest : public ::testing::Test {
protected:
    // Empty when the city id is unknown, so the ASSERTs below stop the test.
    std::vector<PrayerMoment> momentsOn(Instant day) {
        const auto city = PrayerTimes::city("112931");
        return city ? PrayerTimes::times(day, *city) : std::vector<PrayerMoment>{};
    }
    StoreHarness h;
};

TEST_F(PrayerDaysTest, EachPrayerChimesOnceADayAcrossMidnightAndRestarts) {
    // The same prayer on two consecutive days, one and two days after the clock's start.
    const auto today = momentsOn(h.clock->now() + 86400);
    const auto tomorrow = momentsOn(h.clock->now() + 2 * 86400);
    ASSERT_FALSE(today.empty());
    ASSERT_FALSE(tomorrow.empty());
    const PrayerMoment first = today[0];
    const PrayerMoment next = tomorrow[0];
    ASSERT_EQ(first.name, next.name);

    struct Step {
        const char* name;
        Instant at;
        bool restart;
        int chimesAfter;
    };
    // A restart 40 s after the first chime still doesn't chime again, because the played day is
    // read back from the state file.
    const Step steps[] = {
        {"a second before", first.at - 1, false, 0},
        {"at the time", first.at, false, 1},
        {"again within the minute", first.at + 20, false, 1},
        {"after a restart within the minute", first.at + 40, true, 1},
        {"60 s after", first.at + 60, false, 1},
        {"the next day", next.at + 5, false, 2},
        {"the next day after a restart", next.at + 30, true, 2},
    };
    AppStore* store = &h.make();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.restart) store = &h.make();
        store->calendarTick(s.at);
        EXPECT_EQ(h.sounds->plays("prayer_chime.wav"), s.chimesAfter);
    }
    // After the second day, the state holds only that prayer with the newer day.
    const auto state = json::parse(slurp(h.prayerStateFile()));
    EXPECT_EQ(state, json::Json({{next.name, IranianCalendar::key(next.at)}}));
}

}  // namespace
}  // namespace qv::testsupport

namespace qv::testsupport {
namespace {

// One note category is registered at construction in the default language. After an English save
// it is re-registered in English, still as the only category.
TEST(StoreNotesActions, RemindersCarryTheirActionsInTheInterfaceLanguage) {
    StoreHarness h;
    auto& store = h.make();
    const auto actions = [&] {
        EXPECT_EQ(h.notifications->categories.size(), 1u);
        return h.notifications->categories.at(0);
    };
    EXPECT_EQ(actions(), (NotificationCategory{"TALDORIX_NOTE", {{"default", "نمایش یادداشت"}, {"SILENCE_NOTE", "عدم یادآوری"}}}));
    store.save(english());
    EXPECT_EQ(actions(), (NotificationCategory{"TALDORIX_NOTE", {{"default", "Show note"}, {"SILENCE_NOTE", "Stop reminders"}}}));
}

}  // namespace
}  // namespace qv::testsupport
