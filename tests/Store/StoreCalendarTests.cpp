// The calendar step: the prayer chime and note reminders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Store/StoreSupport.h"
#include "Taldorix/Popups/PrayerPopupController.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrayerTimes.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

// Tests the store's calendar step through a StoreHarness. PrayerChimeTest sets the clock 1 s past
// the first prayer of the next day. It then checks the chime, the popup, the prayer-state file,
// the 3 s floor over news chimes, and the silence when sound is off or the state cannot be
// written. ReminderTest saves one note due at 00:00 on the clock's day, repeated three times. It
// checks that reminders go out one at a time, count on disk only when accepted, and are withdrawn
// when the note is deleted. A last test leaves an unreadable notes file untouched.
class PrayerChimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        times = prayersOfNextDay(h.clock->now());
        // At least two times are needed, because the second one shows that the chime stays off for
        // the rest of the run.
        ASSERT_GE(times.size(), 2u);
        moment = times.front();
        h.clock->set(moment.at + 1);
    }
    StoreHarness h;
    std::vector<PrayerMoment> times;
    PrayerMoment moment;
};

TEST_F(PrayerChimeTest, ChimesOnceAndRecordsTheDayFirst) {
    auto& store = h.make();
    store.calendarTick(h.clock->now());

    EXPECT_EQ(h.sounds->plays("prayer_chime.wav"), 1);
    EXPECT_TRUE(store.prayerPopups().visible(h.clock->now()));
    // The file maps the prayer's name to the day key of its time.
    const std::map<std::string, std::string> played{{moment.name, IranianCalendar::key(moment.at)}};
    const auto file = json::parse(slurp(h.prayerStateFile()));
    EXPECT_EQ(file, json::Json(played));
    // The chime has the floor for 3 s: a news chime meanwhile stays silent.
    h.advance(2.9);
    store.playNewsSound();
    EXPECT_EQ(h.sounds->plays("news_chime.wav"), 0);
    h.advance(0.1);
    store.playNewsSound();
    EXPECT_EQ(h.sounds->plays("news_chime.wav"), 1);

    // Played today, in memory too: no second chime.
    h.clock->set(moment.at + 30);
    store.calendarTick(h.clock->now());
    EXPECT_EQ(h.sounds->plays("prayer_chime.wav"), 1);
}

TEST_F(PrayerChimeTest, StaysSilentWhenSwitchedOffOrUnwritable) {
    {
        Preferences p;
        p.prayerSound = false;
        auto& store = h.make(p);
        store.calendarTick(h.clock->now());
        // With the prayer sound switched off, nothing is written, not even the day.
        EXPECT_FALSE(std::filesystem::exists(h.prayerStateFile()));
    }
    {
        std::filesystem::create_directories(h.appFolder() / "prayer-state-v1.json");  // cannot be replaced
        auto& store = h.make();
        // The write fails, so this tick plays no chime either. The zero count at the end covers
        // both blocks.
        store.calendarTick(h.clock->now());
        // Off for the rest of the run: the next prayer time is silent too.
        store.calendarTick(times[1].at + 1);
        EXPECT_FALSE(store.prayerPopups().visible(times[1].at + 1));
    }
    EXPECT_EQ(h.sounds->plays("prayer_chime.wav"), 0);
}

class ReminderTest : public ::testing::Test {
protected:
    void SetUp() override {
        CalendarNote note("n1", IranianCalendar::key(h.clock->now()), "Call home");
        note.hour = 0;
        note.minute = 0;
        note.repeatCount = 3;
        CalendarNotes notes;
        notes.items = {note};
        notes.save(h.appFolder() / "reminders-v1.json");
        Preferences p;
        p.language = Language::english;
        store = &h.make(p);
    }
    // Reads the single note's sent count back from the file, not from the store's memory.
    std::int64_t sentOnDisk() const {
        return CalendarNotes::load(h.appFolder() / "reminders-v1.json").items.at(0).sent;
    }
    StoreHarness h;
    AppStore* store = nullptr;
};

TEST_F(ReminderTest, OneReminderIsCountedThenHandedOver) {
    store->calendarTick(h.clock->now());
    ASSERT_EQ(h.notifications->posts.size(), 1u);
    const auto& post = h.notifications->posts[0];
    // The post id joins the note id and the send number. The bare note id also goes in userInfo.
    EXPECT_EQ(post.id, "n1-1");
    EXPECT_EQ(post.title, "Reminder · Call home");
    EXPECT_EQ(post.body, "\nNotification 1 / 3");
    EXPECT_EQ(post.category, "TALDORIX_NOTE");
    EXPECT_EQ(post.userInfo.at("note_id"), "n1");
    EXPECT_EQ(sentOnDisk(), 1);

    // Nothing more while the first is unanswered, even once the next is due (15 min on)...
    const Instant t = h.clock->now();
    store->calendarTick(t + 1);
    store->calendarTick(t + 901);
    EXPECT_EQ(h.notifications->posts.size(), 1u);
    h.notifications->answerPosts();
    // ...nor within 30 s; answered, the next goes out.
    store->calendarTick(t + 29);
    EXPECT_EQ(h.notifications->posts.size(), 1u);
    // t + 902 is 15 min and 2 s after the first post, past both the next due time and the 30 s
    // wait.
    store->calendarTick(t + 902);
    ASSERT_EQ(h.notifications->posts.size(), 2u);
    EXPECT_EQ(h.notifications->posts[1].id, "n1-2");
}

TEST_F(ReminderTest, ARefusedReminderIsUncounted) {
    h.notifications->refuse = true;
    store->calendarTick(h.clock->now());
    h.notifications->answerPosts();
    EXPECT_EQ(sentOnDisk(), 0);
    EXPECT_EQ(store->calendarNotes().items[0].sent, 0);
    // The loop goes on: tried again 30 s later.
    h.notifications->refuse = false;
    store->calendarTick(h.clock->now() + 30);
    // The fake keeps the refused post, so the retry is the second post. It reuses the id n1-1
    // because the refused send was not counted.
    ASSERT_EQ(h.notifications->posts.size(), 2u);
    EXPECT_EQ(h.notifications->posts[1].id, "n1-1");
}

TEST_F(ReminderTest, ADeletedNoteTakesItsReminderBack) {
    store->calendarTick(h.clock->now());
    // Saving an empty note list takes back the delivered n1-1, and the removal shows up once the
    // posts are answered.
    ASSERT_TRUE(store->persistNotes(CalendarNotes()));
    h.notifications->answerPosts();
    EXPECT_THAT(h.notifications->removals, ::testing::ElementsAre(std::vector<std::string>{"n1-1"}));
}

TEST(StoreNotes, AnUnreadableNotesFileIsNeverWritten) {
    StoreHarness h;
    PrivateFiles::write("{ not json", h.appFolder() / "reminders-v1.json");
    auto& store = h.make();
    CalendarNotes notes;
    notes.items = {CalendarNote("n1", "2024-03-20", "Title")};
    // A notes file that could not be read is not overwritten: persistNotes returns false and the
    // store keeps the Persian error message.
    EXPECT_FALSE(store.persistNotes(notes));
    EXPECT_EQ(slurp(h.appFolder() / "reminders-v1.json"), "{ not json");
    EXPECT_EQ(store.notesError(), "یادداشت\u200cها قابل خواندن نیستند؛ فایل قبلی محفوظ است.");
}

}  // namespace
}  // namespace qv::testsupport
