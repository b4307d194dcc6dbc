// The note editor's rules as tables: what may be saved, the counters, the candidate note, the
// messages and the picker choices.

#include <gtest/gtest.h>

#include "Taldorix/Calendar/NoteEditorModel.h"
#include "WidgetCore/Dates.h"

namespace qv {
namespace {

// 2024-03-20 12:00 Tehran (08:30 UTC).
const Instant noon = Instant::fromUnix(1710923400);

// 300 characters (a letter and its shadda each), within the editor's place limit, that
// percent-encode to 3,600 bytes.
std::string longPlace() {
    std::string place;
    // Each pass adds one letter with its shadda, two code points of two UTF-8 bytes each.
    // Percent-encoded as %XX, that is 12 characters per pass, and 300 passes give the 3,600 bytes.
    for (int i = 0; i < 300; ++i) place += "\u0634\u0651";
    return place;
}

// The baseline note is saved as is by the first table row. It is due at 15:00 on 2024-03-20, later
// than the noon clock, so on its own it raises no passed-time message.
CalendarNote fresh() {
    CalendarNote note("n1", "2024-03-20", "Dentist");
    note.hour = 15;
    return note;
}

// Joins piece to itself times times; zero or a negative count gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(NoteEditorModel, SaveIsAllowedExactlyForANoteTheStoreTakes) {
    // One row holds a label for SCOPED_TRACE, an edit to the model's working note, and the three
    // verdicts expected after that edit.
    struct Case {
        const char* name;
        std::function<void(CalendarNote&)> edit;
        bool savable;
        bool missingTitle;
        bool countersOver;
    };
    // The rows show that saving and the counters read different text. 140 letters plus a space
    // puts the counter over at 141 but still saves, because the title is trimmed. A 301-character
    // place blocks saving yet is not a counter overrun. Links are trimmed before judging, so a
    // trailing space passes while an inner space, a user part, a control character or a non-http
    // scheme fails.
    const Case cases[] = {
        {"as it is", [](CalendarNote&) {}, true, false, false},
        {"blank title", [](CalendarNote& n) { n.title = "   \n"; }, false, true, false},
        {"one visible character", [](CalendarNote& n) { n.title = "  x "; }, true, false, false},
        {"140 characters and a trailing space", [](CalendarNote& n) { n.title = std::string(140, 'a') + " "; }, true,
         false, true},
        {"141 characters", [](CalendarNote& n) { n.title = std::string(141, 'a'); }, false, false, true},
        {"140 Persian letters with combining marks",
         [](CalendarNote& n) { n.title = repeat("\u0628\u064E", 140); }, true, false, false},
        {"140 emoji families", [](CalendarNote& n) { n.title = repeat("👨\u200D👩\u200D👧", 140); }, true, false, false},
        {"141 emoji families", [](CalendarNote& n) { n.title = repeat("👨\u200D👩\u200D👧", 141); }, false, false, true},
        {"far over the limit", [](CalendarNote& n) { n.title = std::string(10000, 'x'); }, false, false, true},
        {"body of 2000", [](CalendarNote& n) { n.notes = std::string(2000, 'b'); }, true, false, false},
        {"body of 2001", [](CalendarNote& n) { n.notes = std::string(2001, 'b'); }, false, false, true},
        {"location of 300", [](CalendarNote& n) { n.location = std::string(300, 'l'); }, true, false, false},
        {"location of 301", [](CalendarNote& n) { n.location = std::string(301, 'l'); }, false, false, false},
        {"https link with a trailing space", [](CalendarNote& n) { n.link = "https://example.com/a "; }, true, false, false},
        {"ftp link", [](CalendarNote& n) { n.link = "ftp://example.com"; }, false, false, false},
        {"link with a user", [](CalendarNote& n) { n.link = "https://me@example.com"; }, false, false, false},
        {"link with a space inside", [](CalendarNote& n) { n.link = "https://exa mple.com"; }, false, false, false},
        {"link with a control character", [](CalendarNote& n) { n.link = "https://example.com/\x01"; }, false, false, false},
        {"javascript link", [](CalendarNote& n) { n.link = "javascript:alert(1)"; }, false, false, false},
        {"markup in the title", [](CalendarNote& n) { n.title = "<b>bold</b> & <i>"; }, true, false, false},
        {"day key that does not parse", [](CalendarNote& n) { n.date = "1403-13-01"; }, false, false, false},
    };
    // Each row builds a new model from fresh(), so no edit carries into the next row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoteEditorModel model(fresh(), Language::english);
        // The edit goes straight to the model's public note, the same copy the editor's fields
        // write into.
        c.edit(model.note);
        EXPECT_EQ(model.canSave(false), c.savable);
        EXPECT_FALSE(model.canSave(true));  // never while the notes file is unreadable
        EXPECT_EQ(model.missingTitle(), c.missingTitle);
        EXPECT_EQ(model.countersOver(), c.countersOver);
    }
}

// Counters count the untrimmed text in user-perceived characters and print the number in the
// language's own digits.
TEST(NoteEditorModel, CountersCountCharactersAsTypedInTheLanguagesDigits) {
    struct Case {
        Language language;
        std::string title;
        std::string body;
        std::string titleCounter;
        std::string bodyCounter;
    };
    // Second row: the family emoji joined by zero-width joiners counts as 1, the space as 1, and e
    // with its combining acute as 1, giving 3. The body "ab\ncd" counts its newline, giving 5.
    const Case cases[] = {
        {Language::english, std::string(140, 'a') + " ", "", "Title: 141 / 140", "Body: 0 / 2000"},
        {Language::english, "👨\u200D👩\u200D👧 e\u0301", "ab\ncd", "Title: 3 / 140", "Body: 5 / 2000"},
        {Language::persian, "سلام", "", "عنوان: ۴ / ۱۴۰", "متن: ۰ / ۲۰۰۰"},
    };
    for (const auto& c : cases) {
        NoteEditorModel model(fresh(), c.language);
        model.note.title = c.title;
        model.note.notes = c.body;
        EXPECT_EQ(model.titleCounter(), c.titleCounter);
        EXPECT_EQ(model.bodyCounter(), c.bodyCounter);
    }
}

// The stored note has sent 2 of 3 reminders, the last at noon. Edits to text keep that progress.
// Edits to the hour, day, silence or interval reset sent to 0 and clear lastSent.
TEST(NoteEditorModel, TheCandidateIsTrimmedAndKeepsProgressOnlyForAnUnchangedSchedule) {
    CalendarNote stored = fresh();
    stored.repeatCount = 3;
    stored.sent = 2;
    stored.lastSent = noon;
    struct Case {
        const char* name;
        std::function<void(CalendarNote&)> edit;
        std::int64_t sent;
    };
    // The expected sent value is 2 where only text changes and 0 where the schedule changes.
    const Case cases[] = {
        {"title only", [](CalendarNote& n) { n.title = "  New title\n"; }, 2},
        {"body and place", [](CalendarNote& n) { n.notes = " x "; n.location = " y "; }, 2},
        {"hour", [](CalendarNote& n) { n.hour = 16; }, 0},
        {"day", [](CalendarNote& n) { n.date = "2024-03-21"; }, 0},
        {"silenced", [](CalendarNote& n) { n.silent = true; }, 0},
        {"interval", [](CalendarNote& n) { n.intervalMinutes = 30; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoteEditorModel model(stored, Language::english);
        c.edit(model.note);
        // The link is set after every row's edit, so trimming of the link is checked in each row.
        model.note.link = " https://example.com \n";
        const CalendarNote candidate = model.candidate();
        EXPECT_EQ(candidate.sent, c.sent);
        EXPECT_EQ(candidate.lastSent.has_value(), c.sent > 0);
        EXPECT_EQ(candidate.link, "https://example.com");
        // Only the "title only" row changes the title, and the candidate trims it. Every other row
        // keeps the stored "Dentist".
        EXPECT_EQ(candidate.title, std::string(c.name) == "title only" ? "New title" : "Dentist");
        // Unlike title and link, body and place reach the candidate with their surrounding spaces
        // kept.
        EXPECT_EQ(candidate.notes, model.note.notes);  // body and place as typed
        EXPECT_EQ(candidate.location, model.note.location);
    }
}

TEST(NoteEditorModel, MessagesAppearUnderTheirConditionsInOrder) {
    using M = NoteEditorModel::Message;
    // The delivered note is at 9:00, before the noon clock, with 2 of 3 sent. Editing only its
    // title raises no passed-time message. Moving it to 10:00, still before noon, changes the
    // schedule, so the message returns.
    CalendarNote delivered = fresh();
    delivered.hour = 9;
    delivered.repeatCount = 3;
    delivered.sent = 2;
    delivered.lastSent = noon;
    struct Case {
        const char* name;
        CalendarNote note;
        std::function<void(CalendarNote&)> edit;
        bool storeError;
        std::vector<M> expected;
    };
    // Messages come in a fixed order: passed time, bad link, long location, store error. A silent
    // note never gets the passed-time message.
    const Case cases[] = {
        {"future time", fresh(), [](CalendarNote&) {}, false, {}},
        {"passed time", fresh(), [](CalendarNote& n) { n.hour = 9; }, false, {M::passedTime}},
        {"passed but silent", fresh(), [](CalendarNote& n) { n.hour = 9; n.silent = true; }, false, {}},
        {"delivered, title edited", delivered, [](CalendarNote& n) { n.title = "x"; }, false, {}},
        {"delivered, hour changed to a passed time", delivered, [](CalendarNote& n) { n.hour = 10; }, false,
         {M::passedTime}},
        {"everything", fresh(), [](CalendarNote& n) {
             // Hour 0 is before the noon clock, so this note's time has passed.
             n.hour = 0;
             n.link = "ftp://x";
             n.location = std::string(301, 'l');
         }, true, {M::passedTime, M::badLink, M::longLocation, M::storeError}},
        {"valid link with spaces around", fresh(), [](CalendarNote& n) { n.link = " https://example.com "; }, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoteEditorModel model(c.note, Language::english);
        c.edit(model.note);
        // messages takes the clock to judge passed times against, and whether the store reported
        // an error.
        EXPECT_EQ(model.messages(noon, c.storeError), c.expected);
    }
}

// Open and Map judge the fields as typed rather than trimmed.
TEST(NoteEditorModel, OpenAndMapJudgeTheTextAsTyped) {
    struct Case {
        std::string link;
        std::string location;
        bool open;
        bool map;
    };
    // A link with a trailing space cannot be opened, although saving trims it. A place of only
    // whitespace gives nothing to search. A place with spaces around it can be searched. A file
    // link is refused while the place "x" beside it is searchable.
    const Case cases[] = {
        {"", "", false, false},
        {"https://example.com", "Tajrish", true, true},
        {"https://example.com ", " \n ", false, false},
        {"http://example.com/a?b=c", " میدان آزادی ", true, true},
        {"file:///etc/passwd", "x", false, true},
        // 300 characters the editor accepts, whose encoded map address passes the link limit.
        {"", longPlace(), false, false},
    };
    for (const auto& c : cases) {
        NoteEditorModel model(fresh(), Language::english);
        model.note.link = c.link;
        model.note.location = c.location;
        EXPECT_EQ(model.canOpenLink(), c.open) << c.link;
        EXPECT_EQ(model.canSearchMap(), c.map) << c.location;
    }
}

TEST(NoteEditorModel, PickerChoicesAndTheDayShown) {
    struct Case {
        std::int64_t interval;
        std::vector<std::int64_t> options;
    };
    // The choices are 5, 15, 30 and 60. A current interval not among them is inserted in sorted
    // order: 10 goes between 5 and 15, while 90 and 1440 go at the end.
    for (const auto& c : {Case{10, {5, 10, 15, 30, 60}}, Case{15, {5, 15, 30, 60}}, Case{90, {5, 15, 30, 60, 90}},
                          Case{1440, {5, 15, 30, 60, 1440}}}) {
        NoteEditorModel model(fresh(), Language::english);
        model.note.intervalMinutes = c.interval;
        EXPECT_EQ(model.intervalOptions(), c.options);
    }

    NoteEditorModel fa(fresh(), Language::persian);
    // The second argument pads to two digits, and the digits follow the model's language.
    EXPECT_EQ(fa.number(0, true), "۰۰");
    EXPECT_EQ(fa.number(23, true), "۲۳");
    EXPECT_EQ(fa.intervalText(15), "۱۵ دقیقه");
    // headerDate shows the Iranian calendar date of the instant; noon falls on 1403/01/01.
    EXPECT_EQ(fa.headerDate(noon), "۱۴۰۳/۰۱/۰۱");
    NoteEditorModel en(fresh(), Language::english);
    EXPECT_EQ(en.number(7, true), "07");
    EXPECT_EQ(en.intervalText(1440), "1440 min");
    EXPECT_EQ(en.headerDate(noon), "1403/01/01");

    // A key that does not parse shows the store's clock; picking a day writes a valid key.
    en.note.date = "not a day";
    // An unparsable key falls back to the instant passed in, here the store's clock.
    EXPECT_EQ(en.day(noon), noon);
    // A day after noon is written back as the key "2024-03-21", which makes the candidate valid
    // again.
    en.pickDay(noon + 86400);
    EXPECT_EQ(en.note.date, "2024-03-21");
    EXPECT_TRUE(en.candidate().valid());
}

}  // namespace
}  // namespace qv
