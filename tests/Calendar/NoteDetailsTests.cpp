// The note details window: its texts and buttons as tables, and the window on a store
// following the note through edits, reminders, silencing and deletion.

#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Store/StoreSupport.h"
#include "Support/Fill.h"
#include "Taldorix/Calendar/NoteDetailsView.h"
#include "Taldorix/Calendar/NoteEditor.h"
#include "Taldorix/Kit/Alert.h"
#include "Taldorix/Kit/KitStyle.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

// One of three reminders has been sent, at a 15-minute interval. The expected next reminder at
// 09:30 is 15 minutes after the 09:15 last send.
CalendarNote dentist() {
    CalendarNote note("d1", "2024-03-20", "Dentist");
    note.hour = 9;
    note.minute = 5;
    note.repeatCount = 3;
    note.intervalMinutes = 15;
    note.sent = 1;
    note.lastSent = Instant::fromUnix(1710913500);  // 09:15 Tehran
    return note;
}

// Each Persian string uses Persian digits and joins its words with zero-width non-joiners, which
// is why it is spelled with escapes.
TEST(NoteDetailsModel, TextsAndButtons) {
    const CalendarNote note = dentist();
    EXPECT_EQ(NoteDetailsModel::schedule(note, Language::english),
              "Time 09:05 · Tehran time\nDelivered: 1 / 3 · Interval: 15 min");
    EXPECT_EQ(NoteDetailsModel::schedule(note, Language::persian),
              "ساعت ۰۹:۰۵ · به وقت تهران\nاعلان\u200cهای ارسال\u200cشده: ۱ / ۳ · فاصله: ۱۵ دقیقه");
    EXPECT_EQ(NoteDetailsModel::nextReminder(note, Language::english, "gregorian"),
              "Next reminder: 2024-03-20 · 09:30:00 · Tehran");

    struct Case {
        const char* name;
        std::function<void(CalendarNote&)> edit;
        bool readFailed;
        bool next, stop, progress, openLink;
    };
    // The cases show which flags are independent. A silenced note loses next, stop and progress.
    // When all are delivered, only the progress stays. An unparsable day drops only the next
    // reminder. A link with a space is not offered. Unreadable notes keep next and progress but
    // lose stop, edit and remove.
    const Case cases[] = {
        {"active", [](CalendarNote&) {}, false, true, true, true, false},
        {"silent", [](CalendarNote& n) { n.silent = true; }, false, false, false, false, false},
        {"all delivered", [](CalendarNote& n) { n.sent = 3; }, false, false, false, true, false},
        {"unparsable day", [](CalendarNote& n) { n.date = "someday"; }, false, false, true, true, false},
        {"valid link", [](CalendarNote& n) { n.link = "https://example.com"; }, false, true, true, true, true},
        {"stored link that is not valid", [](CalendarNote& n) { n.link = "https://exa mple.com"; }, false, true, true,
         true, false},
        {"notes unreadable", [](CalendarNote&) {}, true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarNote n = note;
        c.edit(n);
        // The button flags come from the note and the read-failure flag alone, with no store
        // involved.
        const auto b = NoteDetailsModel::buttons(n, c.readFailed);
        // Only whether a next reminder exists is checked, not its text.
        EXPECT_EQ(NoteDetailsModel::nextReminder(n, Language::english, "both").has_value(), c.next);
        EXPECT_EQ(b.stop, c.stop);
        EXPECT_EQ(b.progress, c.progress);
        EXPECT_EQ(b.openLink, c.openLink);
        EXPECT_EQ(b.edit, !c.readFailed);
        EXPECT_EQ(b.remove, !c.readFailed);
    }

    CalendarNotes notes;
    notes.items = {note};
    EXPECT_EQ(NoteDetailsModel::stateOf(notes, "d1", false), NoteDetailsModel::State::present);
    // The id must match in full: "d" does not match "d1".
    EXPECT_EQ(NoteDetailsModel::stateOf(notes, "d", false), NoteDetailsModel::State::missing);
    // A read failure yields unavailable even when the list is empty and the id would otherwise be
    // missing.
    EXPECT_EQ(NoteDetailsModel::stateOf({}, "d1", true), NoteDetailsModel::State::unavailable);
}

class NoteDetailsViewTest : public ::testing::Test {
protected:
    void SetUp() override { Appearance::setOverride(Appearance{}); }
    void TearDown() override {
        Appearance::setOverride(std::nullopt);
        WidgetFont::setLanguage(Language::persian);
    }
    AppStore& store(Language language = Language::english) {
        CalendarNotes notes;
        notes.items = {dentist()};
        // Only the dentist note is saved, before h.make, so the store starts with it.
        notes.save(h.appFolder() / "reminders-v1.json");
        Preferences p;
        p.language = language;
        p.prayerSound = false;
        WidgetFont::setLanguage(language);
        return h.make(p);
    }
    StoreHarness h;
    int calendarOpened = 0;
};

TEST_F(NoteDetailsViewTest, FollowsTheNoteThroughStopEditAndDelete) {
    auto& s = store();
    NoteDetailsView view(s, "d1", [this] { ++calendarOpened; });
    view.show();
    ASSERT_EQ(view.state(), NoteDetailsModel::State::present);
    ASSERT_NE(view.progress(), nullptr);
    // The progress value equals the note's sent count of 1.
    EXPECT_EQ(view.progress()->value(), 1);

    QTest::mouseClick(view.stopButton(), Qt::LeftButton);
    EXPECT_TRUE(s.calendarNotes().items[0].silent);
    // Silencing removes the progress bar and leaves the stop button disabled with new text.
    EXPECT_EQ(view.progress(), nullptr);
    EXPECT_EQ(view.stopButton()->text(), "Reminders stopped");
    EXPECT_FALSE(view.stopButton()->isEnabled());

    // The editor belongs to the view; saving it writes the changed title into the store.
    view.editNote();
    ASSERT_NE(view.editor(), nullptr);
    view.editor()->titleField()->setText("Dentist, moved");
    EXPECT_TRUE(view.editor()->saveNote());
    EXPECT_EQ(s.calendarNotes().items[0].title, "Dentist, moved");

    // Cancelling the confirmation keeps the note; confirming deletes it.
    view.confirmDelete();
    ASSERT_NE(view.deleteAlert(), nullptr);
    EXPECT_EQ(view.deleteAlert()->informativeText(), "Dentist, moved");
    view.deleteAlert()->cancelButton()->click();
    // Events are processed after each alert button so the alert's result is acted on before the
    // store is checked.
    QApplication::processEvents();
    EXPECT_EQ(s.calendarNotes().items.size(), 1u);
    view.confirmDelete();
    view.deleteAlert()->confirmButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(s.calendarNotes().items.empty());
    // After deletion the view stays open in the missing state and offers a button back to the
    // calendar. That button calls the callback given at construction.
    EXPECT_EQ(view.state(), NoteDetailsModel::State::missing);
    ASSERT_NE(view.calendarButton(), nullptr);
    QTest::mouseClick(view.calendarButton(), Qt::LeftButton);
    EXPECT_EQ(calendarOpened, 1);
}

// The window keeps its widgets, scroll position and focus while notes change: another note's
// change leaves it alone, and a change of its own note is written into the parts shown.
TEST_F(NoteDetailsViewTest, NotesChangingKeepTheScrollPositionAndFocus) {
    auto& s = store();
    CalendarNote rich = dentist();
    // A long body with many blank lines, together with the 500 by 420 size, makes the page tall
    // enough to scroll.
    rich.notes = std::string(40, 'x') + "\n" + std::string(40, 'y') + "\n\n\n\n\n\n\n\nlong body";
    rich.link = "https://example.com/appointments";
    rich.location = "Tajrish Square";
    ASSERT_TRUE(s.saveNote(rich));
    ASSERT_TRUE(s.saveNote(CalendarNote("other", "2024-03-21", "Other")));
    NoteDetailsView view(s, "d1", {});
    view.resize(500, 420);
    view.show();
    QApplication::processEvents();
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int scrolled = scroll->verticalScrollBar()->value();
    QPushButton* openLink = view.openLinkButton();
    QPushButton* stop = view.stopButton();
    ASSERT_NE(openLink, nullptr);
    openLink->setFocus();
    ASSERT_EQ(view.focusWidget(), openLink);

    // Checks that the same scroll area and stop button objects survive, so widgets are updated in
    // place rather than rebuilt. Focus is checked too, and the scroll position unless the page
    // height changed.
    const auto unchanged = [&](const char* after, bool sameHeight = true) {
        SCOPED_TRACE(after);
        EXPECT_EQ(view.findChild<QScrollArea*>(), scroll);
        if (sameHeight) {
            EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
        }
        EXPECT_EQ(view.focusWidget(), openLink);
        EXPECT_EQ(view.stopButton(), stop);
    };
    CalendarNote other = s.calendarNotes().items[1];
    other.title = "Other, renamed";
    ASSERT_TRUE(s.saveNote(other));
    unchanged("another note changed");
    ASSERT_TRUE(s.silenceNote("other"));
    unchanged("another note silenced");

    CalendarNote mine = s.calendarNotes().items[0];
    mine.title = "Dentist, renamed";
    ASSERT_TRUE(s.saveNote(mine));
    unchanged("this note renamed");
    bool renamed = false;
    // The new title must appear in some label, showing that the change reached the widgets that
    // are shown.
    for (auto* label : view.findChildren<QLabel*>()) renamed |= label->text() == "Dentist, renamed";
    EXPECT_TRUE(renamed);
    ASSERT_TRUE(s.silenceNote("d1"));
    unchanged("this note silenced", false);  // the progress bar went: the page is shorter
    EXPECT_EQ(view.stopButton()->text(), "Reminders stopped");
    EXPECT_EQ(view.progress(), nullptr);
}

// Stop reminders is the window's main action: filled with the accent. A place too long for the
// map's address leaves "View on map" off, with its reason.
TEST_F(NoteDetailsViewTest, StopIsFilledAndALongPlaceDisablesTheMapWithItsReason) {
    auto& s = store();
    CalendarNote far = dentist();
    // The same two-code-point sequence is appended 300 times to make a place too long for the map.
    for (int i = 0; i < 300; ++i) far.location += "\u0634\u0651";
    ASSERT_TRUE(s.saveNote(far));
    NoteDetailsView view(s, "d1", {});
    view.show();
    QApplication::processEvents();
    ASSERT_TRUE(view.stopButton()->isEnabled());
    // More than half of the stop button's pixels are in the accent color, so it is drawn filled.
    EXPECT_GT(shareOfColor(*view.stopButton(), kit::accent(view)), 0.5);
    // The map button is looked up again on each call, by its text and visibility within the view,
    // instead of keeping a pointer.
    const auto map = [&] {
        QPushButton* found = nullptr;
        for (auto* button : view.findChildren<QPushButton*>())
            if (button->text() == "View on map" && button->isVisibleTo(&view)) found = button;
        return found;
    };
    ASSERT_NE(map(), nullptr);
    EXPECT_FALSE(map()->isEnabled());
    EXPECT_FALSE(map()->toolTip().isEmpty());
    // A short place makes the map button usable again after the save.
    far.location = "Tajrish";
    ASSERT_TRUE(s.saveNote(far));
    ASSERT_NE(map(), nullptr);
    EXPECT_TRUE(map()->isEnabled());
}

TEST_F(NoteDetailsViewTest, ANoteDeletedElsewhereOrUnreadableNeverCrashes) {
    auto& s = store();
    NoteDetailsView view(s, "d1", {});
    // The note is deleted through the store after the view was built on it.
    s.deleteNote("d1");
    EXPECT_EQ(view.state(), NoteDetailsModel::State::missing);

    PrivateFiles::write("{ damaged", h.appFolder() / "reminders-v1.json");
    // A new store is made on the damaged file, and a view built on it reports unavailable rather
    // than missing.
    auto& unreadable = h.make(Preferences());
    NoteDetailsView absent(unreadable, "d1", {});
    EXPECT_EQ(absent.state(), NoteDetailsModel::State::unavailable);
}

TEST_F(NoteDetailsViewTest, Screenshots) {
    const std::filesystem::path folder(QUILLAVEN_CALENDAR_SHOTS);
    std::filesystem::create_directories(folder);
    for (Language language : {Language::persian, Language::english}) {
        for (bool dark : {false, true}) {
            Appearance look;
            look.dark = dark;
            Appearance::setOverride(look);
            auto& s = store(language);
            CalendarNote rich = dentist();
            // The title carries markup, so the screenshot shows how it appears.
            rich.title = language.isPersian() ? "دندان‌پزشکی <b>ساعت ۹</b>" : "Dentist <b>at 9</b>";
            rich.notes = "Bring the insurance card";
            rich.link = "https://example.com/appointments";
            rich.location = "Tajrish Square";
            rich.color = "teal";
            ASSERT_TRUE(s.saveNote(rich));
            const std::string tag = std::string(language.code()) + (dark ? "-dark" : "-light");
            // "gone" names no note, so each look and language also gets a screenshot of the
            // missing state.
            for (const char* id : {"d1", "gone"}) {
                NoteDetailsView view(s, id, {});
                view.resize(620, 650);
                view.show();
                QApplication::processEvents();
                QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(2);
                view.render(&image);
                const std::string name = std::string("note-details-") + (std::string(id) == "d1" ? "present" : "missing");
                EXPECT_TRUE(image.save(QString::fromStdString((folder / (name + "-" + tag + ".png")).string())));
            }
        }
    }
}

}  // namespace
}  // namespace qv::testsupport
