// The note editor on a store: typing, picking, saving and cancelling, the store's refusal
// shown in the sheet, and screenshots of a new and a stored note.

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Store/StoreSupport.h"
#include "Support/Fill.h"
#include "Taldorix/Calendar/JalaliDatePicker.h"
#include "Taldorix/Calendar/NoteEditor.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Symbols.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

// Each test gets its own store harness and parent widget. SetUp pins a default Appearance so
// drawing does not follow the system's look. TearDown clears it and puts WidgetFont back to
// Persian, because store() changes that font's language globally.
class NoteEditorTest : public ::testing::Test {
protected:
    void SetUp() override { Appearance::setOverride(Appearance{}); }
    void TearDown() override {
        Appearance::setOverride(std::nullopt);
        WidgetFont::setLanguage(Language::persian);
    }

    // Notes are written to the app folder before h.make, so the new store finds them. An empty set
    // leaves the file alone. Prayer sound is off, and the language goes both to the preferences
    // and to WidgetFont.
    AppStore& store(Language language = Language::english, CalendarNotes notes = {}) {
        if (!notes.items.empty()) notes.save(h.appFolder() / "reminders-v1.json");
        Preferences p;
        p.language = language;
        p.prayerSound = false;
        WidgetFont::setLanguage(language);
        return h.make(p);
    }

    // The editor is parented to the fixture widget and owned by the returned pointer. Processing
    // events after show lets layout and first paint happen before the test inspects widgets.
    std::unique_ptr<NoteEditor> open(AppStore& s, CalendarNote note) {
        auto editor = std::make_unique<NoteEditor>(s, std::move(note), &parent);
        editor->show();
        QApplication::processEvents();
        return editor;
    }

    // The note is dated by the harness clock at 23:00 and has an empty title, so Save stays off
    // until a title is typed.
    CalendarNote today(const std::string& id) const {
        CalendarNote note(id, IranianCalendar::key(h.clock->now()), "");
        note.hour = 23;
        return note;
    }

    StoreHarness h;
    QWidget parent;
};

TEST_F(NoteEditorTest, TypingAndPickingSavesTheNoteThroughTheStore) {
    auto& s = store();
    auto editor = open(s, today("n1"));
    // The sheet opens at a fixed 620 by 700.
    EXPECT_EQ(editor->size(), QSize(620, 700));
    EXPECT_FALSE(editor->saveButton()->isEnabled());  // no title yet

    // The leading spaces are trimmed away on save, and the markup is kept as literal text.
    QTest::keyClicks(editor->titleField(), "  Dentist <b>");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    editor->bodyField()->setPlainText("Bring the card");
    QTest::keyClicks(editor->linkField(), "ftp://example.com");
    // An ftp link disables both Save and Open and produces exactly one message.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(editor->openButton()->isEnabled());
    EXPECT_EQ(editor->messages(), QStringList{"Enter a valid http:// or https:// link."});
    // A trailing space is trimmed for saving, so Save comes back on. Open stays off because it
    // reads the field untrimmed.
    editor->linkField()->setText("https://example.com/x ");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(editor->openButton()->isEnabled());  // judged as typed
    // The hour picker lists 00 to 23, so index 22 is hour 22. Minute index 30 is minute 30, count
    // index 2 is three reminders, and colour index 3 is saved as "gold".
    editor->hourPicker()->setCurrentIndex(22);
    editor->minutePicker()->setCurrentIndex(30);
    editor->countPicker()->setCurrentIndex(2);
    editor->intervalPicker()->setCurrentIndex(editor->intervalPicker()->findData(30));
    editor->colorPicker()->setCurrentIndex(3);

    // The date picker: next month's first day.
    editor->datePicker()->openMonth();
    // The grid exists only while the month is open, so it is fetched after openMonth.
    auto* grid = editor->datePicker()->grid();
    ASSERT_NE(grid, nullptr);
    const Instant nextMonth = IranianCalendar::moveMonth(s.now(), 1);
    grid->setMonth(nextMonth);
    const auto days = IranianCalendar::days(nextMonth);
    // The grid's days include leading cells from the previous month. Skipping cells outside
    // nextMonth finds the first cell of the month itself.
    int first = 0;
    while (IranianCalendar::outside(days[static_cast<std::size_t>(first)], nextMonth)) ++first;
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(first).center());

    // With Save enabled, Return in the title field saves and accepts the sheet.
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    ASSERT_EQ(editor->result(), QDialog::Accepted);
    ASSERT_EQ(s.calendarNotes().items.size(), 1u);
    const CalendarNote saved = s.calendarNotes().items[0];
    EXPECT_EQ(saved.title, "Dentist <b>");
    EXPECT_EQ(saved.notes, "Bring the card");
    EXPECT_EQ(saved.link, "https://example.com/x");
    EXPECT_EQ(saved.hour, 22);
    EXPECT_EQ(saved.minute, 30);
    EXPECT_EQ(saved.repeatCount, 3);
    EXPECT_EQ(saved.intervalMinutes, 30);
    EXPECT_EQ(saved.color, "gold");
    EXPECT_EQ(saved.date, IranianCalendar::key(nextMonth));
    // What the store holds must match what was written to the notes file.
    EXPECT_EQ(CalendarNotes::load(h.appFolder() / "reminders-v1.json"), s.calendarNotes());
}

TEST_F(NoteEditorTest, CancelAndEscapeLeaveTheStoreAlone) {
    auto& s = store();
    // Both ways of closing reject the sheet and leave the store empty.
    for (bool escape : {false, true}) {
        auto editor = open(s, today("n1"));
        QTest::keyClicks(editor->titleField(), "Unsaved");
        if (escape)
            QTest::keyClick(editor.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(editor->result(), QDialog::Rejected);
        EXPECT_TRUE(s.calendarNotes().items.empty());
    }
    // Return does not save while Save is disabled.
    auto editor = open(s, today("n1"));
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(s.calendarNotes().items.empty());
}

TEST_F(NoteEditorTest, TheStoresRefusalStaysInTheSheet) {
    CalendarNotes full;
    // A thousand stored notes make the store refuse one more, as the Persian message below states.
    for (int i = 0; i < 1000; ++i) full.items.push_back(CalendarNote("n" + std::to_string(i), "2024-03-20", "x"));
    auto& s = store(Language::persian, full);
    auto editor = open(s, today("new"));
    editor->titleField()->setText("یکی بیشتر");
    // saveNote returns false on refusal; the sheet stays open with the typed title intact.
    EXPECT_FALSE(editor->saveNote());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->messages().last(), QString::fromUtf8("حداکثر ۱۰۰۰ یادداشت قابل ذخیره است."));
    EXPECT_EQ(editor->titleField()->text(), QString::fromUtf8("یکی بیشتر"));
    // The refusal is also shown beside Save, outside the scrolled fields.
    auto* scroll = editor->findChild<QScrollArea*>();
    // The refusal text is counted only in labels visible in the sheet that are outside the scroll
    // area.
    int besideSave = 0;
    for (auto* label : editor->findChildren<QLabel*>())
        if (label->text() == editor->messages().last() && label->isVisibleTo(editor.get()) &&
            !scroll->isAncestorOf(label))
            ++besideSave;
    EXPECT_EQ(besideSave, 1);

    // Editing a stored note still saves.
    auto edit = open(s, s.calendarNotes().items[7]);
    edit->titleField()->setText("renamed");
    EXPECT_TRUE(edit->saveNote());
    EXPECT_EQ(s.calendarNotes().items[7].title, "renamed");
}

TEST_F(NoteEditorTest, AnUnreadableNotesFileOnlyLetsTheSheetBeCancelled) {
    // The damaged file is written before the store is made, so the store starts with unreadable
    // notes.
    PrivateFiles::write("{ damaged", h.appFolder() / "reminders-v1.json");
    auto& s = store();
    auto editor = open(s, today("n1"));
    editor->titleField()->setText("Anything");
    // Even with a title, Save stays off, and the read error is the only message.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_EQ(editor->messages(), QStringList{"Could not read notes; your existing file is preserved."});
}

TEST_F(NoteEditorTest, EveryControlHasANameAndPersianRunsRightToLeft) {
    auto& s = store(Language::persian);
    auto editor = open(s, today("n1"));
    // The sheet runs right to left in Persian, while the link field stays left to right.
    EXPECT_EQ(editor->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(editor->linkField()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(editor->hourPicker()->itemText(0), QString::fromUtf8("۰۰"));
    EXPECT_EQ(editor->hourPicker()->itemText(23), QString::fromUtf8("۲۳"));
    for (QWidget* w : editor->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w);
        // Every visible line edit, text edit, combo box or button except scroll bars must have an
        // accessible name.
        if (control && w->isVisibleTo(editor.get()) && !w->inherits("QScrollBar")) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}

// Arrows move the day in reading order (a week up and down, across months), Return picks it,
// Escape closes the month; the month has its weekday names above the days.
TEST_F(NoteEditorTest, TheDatePickerWorksFromTheKeyboard) {
    for (Language language : {Language::english, Language::persian}) {
        SCOPED_TRACE(language.code());
        auto& s = store(language);
        auto editor = open(s, today("n1"));
        const Instant start = *Dates::day(IranianCalendar::key(s.now()));
        // Keys are read at start plus half a day, so each sampled instant sits mid-day rather than
        // on a day boundary.
        const auto after = [&](int days) { return IranianCalendar::key(start + days * 86400.0 + 43200.0); };
        // "Forward" in reading order is the left arrow when the language runs right to left.
        const Qt::Key forward = language.rightToLeft() ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key back = language.rightToLeft() ? Qt::Key_Right : Qt::Key_Left;

        editor->datePicker()->openMonth();
        auto* grid = editor->datePicker()->grid();
        ASSERT_NE(grid, nullptr);
        EXPECT_GE(grid->cellRect(0).top(), 16);  // below the weekday names
        // Forward then Down moves one day and one week, 8 days in all, and Return picks that day.
        QTest::keyClick(grid, forward);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(editor->model().note.date, after(8));
        EXPECT_EQ(editor->datePicker()->grid(), nullptr);  // picking closes the month

        // Six weeks back (35 days before the start) always leaves the month; the grid follows.
        editor->datePicker()->openMonth();
        grid = editor->datePicker()->grid();
        for (int i = 0; i < 6; ++i) QTest::keyClick(grid, Qt::Key_Up);
        // The selection starts at day 8. Six weeks up is 42 days and one back is 1 more, ending at
        // 8 - 43, which is 35 days before the start.
        QTest::keyClick(grid, back);
        EXPECT_FALSE(IranianCalendar::isSameDay(grid->month(), IranianCalendar::monthStart(s.now())));
        // Enter picks just as Return does.
        QTest::keyClick(grid, Qt::Key_Enter);
        EXPECT_EQ(editor->model().note.date, after(8 - 43));

        editor->datePicker()->openMonth();
        QTest::keyClick(editor->datePicker()->grid(), forward);
        // Moving forward and then pressing Escape must leave the picked date unchanged.
        QTest::keyClick(editor->datePicker()->grid(), Qt::Key_Escape);
        EXPECT_EQ(editor->datePicker()->grid(), nullptr);
        EXPECT_EQ(editor->model().note.date, after(8 - 43));
        EXPECT_TRUE(editor->isVisible());  // Escape closed the month, not the sheet
    }
}

TEST_F(NoteEditorTest, SaveIsFilledAndThePassedTimeCarriesItsClock) {
    auto& s = store();
    // Hour 0 has passed by the harness clock, and the title makes the note savable.
    CalendarNote passed = today("n1");
    passed.hour = 0;
    passed.title = "Early";
    auto editor = open(s, passed);
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    // More than half of the Save button's pixels must be the accent colour.
    EXPECT_GT(shareOfColor(*editor->saveButton(), kit::accent(*editor)), 0.5);
    // The single message is the passed-time one, shown with a clock symbol.
    ASSERT_EQ(editor->messages().size(), 1);
    bool clock = false;
    for (auto* symbol : editor->findChildren<kit::SymbolView*>())
        clock |= symbol->symbol() == "clock.badge.exclamationmark" && symbol->isVisibleTo(editor.get());
    EXPECT_TRUE(clock);
    // Index 0 turns reminders off, which removes the passed-time message and hides its clock.
    editor->reminderPicker()->setCurrentIndex(0);  // without reminders: no message, no clock
    for (auto* symbol : editor->findChildren<kit::SymbolView*>())
        if (symbol->symbol() == "clock.badge.exclamationmark") {
            EXPECT_FALSE(symbol->isVisibleTo(editor.get()));
        }
}

// A place the editor accepts may still be too long for the map's address: Map is then off and
// says why, and the note can still be saved.
TEST_F(NoteEditorTest, APlaceTooLongForTheMapDisablesMapWithItsReason) {
    auto& s = store();
    CalendarNote note = today("n1");
    note.title = "Far away";
    // The same 300 letter-and-shadda place as in the model tests: within the editor's limit, too
    // long once encoded for the map.
    for (int i = 0; i < 300; ++i) note.location += "\u0634\u0651";
    auto editor = open(s, note);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(editor->mapButton()->isEnabled());
    // The disabled Map button gives its reason in a tooltip; a short place enables it and clears
    // the tooltip.
    EXPECT_FALSE(editor->mapButton()->toolTip().isEmpty());
    editor->locationField()->setText("Tajrish");
    EXPECT_TRUE(editor->mapButton()->isEnabled());
    EXPECT_TRUE(editor->mapButton()->toolTip().isEmpty());
}

// The labels of the centred style row stay on one line in both languages.
TEST_F(NoteEditorTest, TheStyleRowLabelsKeepToOneLine) {
    for (Language language : {Language::english, Language::persian}) {
        auto& s = store(language);
        auto editor = open(s, today("n1"));
        const QString colorLabel = language.isPersian() ? QString::fromUtf8("رنگ یادداشت") : QStringLiteral("Note color");
        int found = 0;
        // Exactly one label carries the colour-row text in each language.
        for (auto* label : editor->findChildren<QLabel*>())
            if (label->text() == colorLabel) {
                ++found;
                // A height under two line spacings means the label shows one line.
                EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing()) << language.code();
                // Nor can a narrower row squeeze it onto two.
                EXPECT_GE(label->minimumSizeHint().width(), label->fontMetrics().horizontalAdvance(colorLabel))
                    << language.code();
            }
        EXPECT_EQ(found, 1);
    }
}

// Writes a new and a stored note in both languages and both looks, at pixel ratio 2, to the folder
// named by QUILLAVEN_CALENDAR_SHOTS.
TEST_F(NoteEditorTest, Screenshots) {
    const std::filesystem::path folder(QUILLAVEN_CALENDAR_SHOTS);
    std::filesystem::create_directories(folder);
    // The constructor's first argument is replaced by the id "stored" on the next line.
    CalendarNote stored(IranianCalendar::key(h.clock->now()), IranianCalendar::key(h.clock->now()), "");
    stored.id = "stored";
    stored.hour = 0;
    stored.minute = 5;
    stored.repeatCount = 3;
    stored.intervalMinutes = 10;
    stored.color = "rose";
    stored.notes = "Bring the insurance card\n<b>not bold</b>";
    stored.location = "Tajrish Square";
    stored.link = "https://example.com/appointments";
    for (Language language : {Language::persian, Language::english}) {
        stored.title = language.isPersian() ? "دندان‌پزشکی" : "Dentist";
        for (bool dark : {false, true}) {
            Appearance look;
            look.dark = dark;
            // The look is set before the store and editor are made, so the sheet is built in it.
            Appearance::setOverride(look);
            auto& s = store(language);
            const std::string tag = std::string(language.code()) + (dark ? "-dark" : "-light");
            for (const auto& [name, note] : {std::pair{"new", today("n1")}, std::pair{"stored", stored}}) {
                auto editor = open(s, note);
                // The image is twice the sheet's size with pixel ratio 2, so render draws at
                // double density.
                QImage image(editor->size() * 2, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(2);
                editor->render(&image);
                EXPECT_TRUE(image.save(QString::fromStdString(
                    (folder / (std::string("note-editor-") + name + "-" + tag + ".png")).string())));
            }
        }
    }
}

}  // namespace
}  // namespace qv::testsupport
