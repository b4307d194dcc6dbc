// The calendar window on a store, offscreen: choosing a day, adding a note through the editor
// and seeing its row and its mark, opening it, deleting it only after confirmation, the
// unreadable notes file, a day of a thousand notes, titles with markup, the grid staying
// still while the clock ticks, the coordinator's reuse rules, and screenshots.

#include <filesystem>

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Calendar/CalendarGrid.h"
#include "Taldorix/Calendar/CalendarView.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Calendar/NoteEditor.h"
#include "Taldorix/Calendar/NoteRowList.h"
#include "Taldorix/Kit/Alert.h"
#include "Taldorix/Shell/CatalogueWindow.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

using Date = CalendarSystem::Date;

// Dereferences the optional without checking it, so callers must pass a date that exists in the
// Jalali calendar; the hour defaults to 10.
Instant jalali(int year, int month, int day, int hour = 10) {
    return *IranianCalendar::persian().instant({year, month, day}, hour);
}

// SetUp forces the default Appearance. TearDown clears the override and resets the font language
// to Persian, because store() changes it per test.
class CalendarViewTest : public ::testing::Test {
protected:
    void SetUp() override { Appearance::setOverride(Appearance{}); }
    void TearDown() override {
        Appearance::setOverride(std::nullopt);
        WidgetFont::setLanguage(Language::persian);
    }

    // Today is 1403/07/17 (Tuesday 8 October 2024), 10:00 Tehran.
    // Without notes the notes file is left as it is.
    AppStore& store(Language language = Language::english, std::optional<CalendarNotes> notes = CalendarNotes{}) {
        // The clock is set before make(), so every store starts at 1403/07/17 10:00.
        h.clock->set(jalali(1403, 7, 17));
        // An empty CalendarNotes removes the file and writes nothing, leaving no notes. A
        // non-empty one is saved. nullopt leaves any file the test wrote itself, such as a damaged
        // one, in place.
        if (notes) std::filesystem::remove(h.appFolder() / "reminders-v1.json");
        if (notes && !notes->items.empty()) notes->save(h.appFolder() / "reminders-v1.json");
        Preferences p;
        p.language = language;
        p.prayerSound = false;
        WidgetFont::setLanguage(language);
        // The same harness can make a fresh store several times in one test, as the loops below
        // do.
        return h.make(p);
    }

    // The actions count widget requests and record the ids of opened notes. processEvents runs the
    // first layout and paint before any assertion.
    std::unique_ptr<CalendarView> open(AppStore& s, Instant day, QSize size = {960, 740}) {
        auto view = std::make_unique<CalendarView>(
            s, day, CalendarActions{[this] { ++widgetShown; }, [this](const std::string& id) { opened.push_back(id); }});
        view->resize(size);
        view->show();
        QApplication::processEvents();
        return view;
    }

    // Linear scan comparing Jalali dates; returns -1 when the date is not among the grid's tiles.
    static int tileOf(const CalendarView& view, Date date) {
        const auto& tiles = view.grid()->content().tiles;
        for (int i = 0; i < int(tiles.size()); ++i)
            if (IranianCalendar::persian().date(tiles[std::size_t(i)].date) == date) return i;
        return -1;
    }
    // ASSERT_GE in a void helper stops only the helper, not the calling test. The click lands on
    // the tile's centre in grid coordinates.
    static void clickTile(CalendarView& view, Date date) {
        const int index = tileOf(view, date);
        ASSERT_GE(index, 0);
        QTest::mouseClick(view.grid(), Qt::LeftButton, {}, view.grid()->tileRect(index).center().toPoint());
    }

    StoreHarness h;
    int widgetShown = 0;
    std::vector<std::string> opened;
};

TEST_F(CalendarViewTest, AddANoteSeeItsRowAndMarkOpenItAndDeleteOnlyWhenConfirmed) {
    auto& s = store();
    auto view = open(s, s.now());
    EXPECT_EQ(view->monthTitle()->text(), "Mehr 1403");
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_EQ(view->emptyState()->title(), "A day for your plans");

    // 1403/07/20 lies in the displayed Mehr, so this only selects the day and does not change the
    // month.
    clickTile(*view, {1403, 7, 20});
    EXPECT_EQ(IranianCalendar::persian().date(view->model().selected()), (Date{1403, 7, 20}));
    EXPECT_EQ(view->dayTitle()->text(), "1403/07/20");

    // The editor opens for the selected day, so the saved note's date is 1403/07/20 rather than
    // today.
    QTest::mouseClick(view->newNoteButton(), Qt::LeftButton);
    ASSERT_NE(view->editor(), nullptr);
    view->editor()->titleField()->setText("Dentist");
    ASSERT_TRUE(view->editor()->saveNote());
    QApplication::processEvents();
    ASSERT_EQ(s.calendarNotes().items.size(), 1u);
    const CalendarNote stored = s.calendarNotes().items[0];
    EXPECT_EQ(stored.date, IranianCalendar::key(jalali(1403, 7, 20)));

    ASSERT_EQ(view->noteList()->rows().size(), 1u);
    EXPECT_FALSE(view->showsEmptyState());
    const DayTile& tile = view->grid()->content().tiles[std::size_t(tileOf(*view, {1403, 7, 20}))];
    // One note gives exactly one mark and a count of 1 on its tile.
    EXPECT_EQ(tile.marks.size(), 1u);
    EXPECT_EQ(tile.noteCount, 1);

    // A click on the card opens the note; so does the context menu's second item.
    NoteRowList& list = *view->noteList();
    const NoteRowGeometry row = list.geometryOf(0);
    // A click on the card centre records the note's id once through the open action.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.card.center().toPoint());
    EXPECT_EQ(opened, std::vector<std::string>{stored.id});
    std::unique_ptr<QMenu> menu(list.menuFor(0));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Edit note");
    EXPECT_EQ(menu->actions()[1]->text(), "Open details");
    // "Open details" records the id a second time. "Edit note" then opens the editor filled with
    // the stored title, and reject() closes it without saving.
    menu->actions()[1]->trigger();
    EXPECT_EQ(opened.size(), 2u);
    menu->actions()[0]->trigger();
    ASSERT_NE(view->editor(), nullptr);
    EXPECT_EQ(view->editor()->titleField()->text(), "Dentist");
    view->editor()->reject();

    // The trash button only asks; Cancel keeps the note, Delete removes it.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.deleteButton.center().toPoint());
    ASSERT_NE(view->deleteAlert(), nullptr);
    EXPECT_EQ(view->deleteAlert()->informativeText(), "Dentist");
    view->deleteAlert()->cancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(s.calendarNotes().items.size(), 1u);
    // Reopens the alert directly for the same id instead of clicking the trash button again.
    view->confirmDelete(stored.id);
    view->deleteAlert()->confirmButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(s.calendarNotes().items.empty());
    EXPECT_TRUE(view->showsEmptyState());
    // The tile's mark disappears together with the note.
    EXPECT_TRUE(view->grid()->content().tiles[std::size_t(tileOf(*view, {1403, 7, 20}))].marks.empty());

    QTest::mouseClick(view->widgetButton(), Qt::LeftButton);
    EXPECT_EQ(widgetShown, 1);
}

TEST_F(CalendarViewTest, BrowsingMonthsTheGreyedDaysAndGoToToday) {
    auto& s = store();
    // Starts on 30 Bahman 1403. Esfand of leap 1403 has 30 days, so the day stays 30, and
    // Farvardin 1404 has 31, so it stays 30 again.
    auto view = open(s, jalali(1403, 11, 30));
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    EXPECT_EQ(IranianCalendar::persian().date(view->model().selected()), (Date{1403, 12, 30}));
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    EXPECT_EQ(IranianCalendar::persian().date(view->model().selected()), (Date{1404, 1, 30}));
    EXPECT_EQ(view->monthTitle()->text(), "Farvardin 1404");
    EXPECT_EQ(view->previousButton()->toolTip(), "Previous month");

    // A greyed day of the next month selects it and brings its month.
    const int last = 41;
    const Instant greyed = view->grid()->content().tiles[last].date;
    ASSERT_TRUE(view->grid()->content().tiles[last].outside);
    QTest::mouseClick(view->grid(), Qt::LeftButton, {}, view->grid()->tileRect(last).center().toPoint());
    // The click moves the displayed month to the greyed day's month. The grid is rebuilt, so tile
    // 41 no longer holds the selected day and is not chosen.
    EXPECT_EQ(view->model().month(), IranianCalendar::monthStart(greyed));
    EXPECT_FALSE(view->grid()->content().tiles[last].chosen);

    // Today returns to Mehr 1403 and selects the store's current day.
    QTest::mouseClick(view->todayButton(), Qt::LeftButton);
    EXPECT_EQ(view->monthTitle()->text(), "Mehr 1403");
    EXPECT_TRUE(IranianCalendar::isSameDay(view->model().selected(), s.now()));
}

TEST_F(CalendarViewTest, ScreenReadersSeeEachTileAsAButtonThatSelectsItsDay) {
    auto& s = store();
    auto view = open(s, s.now());
    // The grid's accessible interface exposes one child per tile, 42 in all, in the same order as
    // content().tiles.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view->grid());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->childCount(), 42);
    const int index = tileOf(*view, {1403, 7, 20});
    QAccessibleInterface* tile = grid->child(index);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(grid->indexOfChild(tile), index);
    EXPECT_EQ(tile->role(), QAccessible::Button);
    // The spoken name joins the Jalali date, a bullet, the Gregorian date and the note count.
    EXPECT_EQ(tile->text(QAccessible::Name), "1403/07/20  \u2022  2024-10-11 · 0 notes");
    ASSERT_NE(tile->actionInterface(), nullptr);
    // The press action selects the day as a click would. The child is queried again so that its
    // state reflects the new selection.
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(IranianCalendar::persian().date(view->model().selected()), (Date{1403, 7, 20}));
    EXPECT_TRUE(grid->child(index)->state().selected);
    EXPECT_EQ(view->grid()->accessibleName(), "Mehr 1403");
}

TEST_F(CalendarViewTest, TheGridStaysStillWhileTheClockTicksAndMovesAtMidnight) {
    auto& s = store();
    auto view = open(s, s.now());
    // The paint count is taken after the first show and must not grow while the day stays the
    // same.
    const int paints = view->grid()->paints();
    ASSERT_GT(paints, 0);
    for (int i = 0; i < 5; ++i) {
        // Five one-second steps inside the same day each reach the store through tick(), but none
        // repaints the grid.
        h.advance(1);
        s.tick(h.clock->now());
        QApplication::processEvents();
    }
    EXPECT_EQ(view->grid()->paints(), paints);

    // 14 hours later it is the next day: today's highlight moves.
    h.advance(14 * 3600);
    s.tick(h.clock->now());
    QApplication::processEvents();
    EXPECT_GT(view->grid()->paints(), paints);
    EXPECT_TRUE(view->grid()->content().tiles[std::size_t(tileOf(*view, {1403, 7, 18}))].today);
}

TEST_F(CalendarViewTest, UnreadableNotesFileShowsUnavailableAndDisablesChanges) {
    // The damaged file is written before store(…, nullopt), which leaves it in place, so the store
    // records a read failure.
    std::filesystem::create_directories(h.appFolder());
    PrivateFiles::write("{ damaged", h.appFolder() / "reminders-v1.json");
    auto& s = store(Language::english, std::nullopt);
    ASSERT_TRUE(s.notesReadFailed());
    auto view = open(s, s.now());
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_EQ(view->emptyState()->title(), "Notes are unavailable");
    EXPECT_FALSE(view->newNoteButton()->isEnabled());
    EXPECT_TRUE(view->errorLine()->isVisible());
    // The error line shows the store's error text unchanged.
    EXPECT_EQ(view->errorLine()->text(), QString::fromStdString(s.notesError()));
    // newNote() is refused while the notes could not be read, so no editor appears.
    view->newNote();
    EXPECT_EQ(view->editor(), nullptr);
    // Browsing still works.
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    EXPECT_EQ(view->monthTitle()->text(), "Aban 1403");
}

TEST_F(CalendarViewTest, AThousandNotesOnOneDayAndTitlesWithMarkup) {
    // Hours run (i·7) mod 24 and minutes i mod 60. Colours cycle through the first six entries of
    // CalendarNote::colors, so the day carries six distinct colours.
    CalendarNotes notes;
    const std::string key = IranianCalendar::key(jalali(1403, 7, 17));
    for (int i = 0; i < 1000; ++i) {
        // Only note "n1000" (i = 0) has a title with markup characters.
        CalendarNote n("n" + std::to_string(1000 + i), key, i == 0 ? "<b>bold</b> & <i>x</i>" : "Note " + std::to_string(i));
        n.hour = (i * 7) % 24;
        n.minute = i % 60;
        n.color = std::string(CalendarNote::colors[std::size_t(i % 6)]);
        notes.items.push_back(n);
    }
    auto& s = store(Language::english, notes);
    ASSERT_EQ(s.calendarNotes().items.size(), 1000u);
    auto view = open(s, s.now());
    NoteRowList& list = *view->noteList();
    ASSERT_EQ(list.rows().size(), 1000u);
    const DayTile& today = view->grid()->content().tiles[std::size_t(tileOf(*view, {1403, 7, 17}))];
    EXPECT_EQ(today.marks.size(), 6u);
    EXPECT_TRUE(today.spoken.endsWith(" · 1000 notes"));

    // The markup title is text, in the row and in the alert.
    int marked = -1;
    // The row index is searched for because rows are ordered by time and id, not by insertion
    // order.
    for (int i = 0; i < 1000; ++i)
        if (list.rows()[std::size_t(i)].note.id == "n1000") marked = i;
    ASSERT_GE(marked, 0);
    // The model's display data is the stored title, character for character.
    EXPECT_EQ(list.model()->index(marked, 0).data().toString(), "<b>bold</b> & <i>x</i>");
    list.scrollTo(list.model()->index(marked, 0));
    QApplication::processEvents();
    view->confirmDelete("n1000");
    ASSERT_NE(view->deleteAlert(), nullptr);
    EXPECT_EQ(view->deleteAlert()->informativeText(), "<b>bold</b> & <i>x</i>");
    // With plain text format, the markup is shown literally in the alert instead of being
    // interpreted.
    EXPECT_EQ(view->deleteAlert()->textFormat(), Qt::PlainText);
    view->deleteAlert()->confirmButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(list.rows().size(), 999u);

    // The last row can be scrolled to and painted.
    list.scrollToBottom();
    QApplication::processEvents();
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&image);
}

// The alert is open for "a" when "a" is deleted through the store, so confirming afterwards must
// leave "b" untouched.
TEST_F(CalendarViewTest, ANoteDeletedWhileItsAlertIsOpenChangesNothingElse) {
    CalendarNotes notes;
    notes.items = {CalendarNote("a", IranianCalendar::key(jalali(1403, 7, 17)), "A"),
                   CalendarNote("b", IranianCalendar::key(jalali(1403, 7, 17)), "B")};
    auto& s = store(Language::english, notes);
    auto view = open(s, s.now());
    view->confirmDelete("a");
    ASSERT_NE(view->deleteAlert(), nullptr);
    s.deleteNote("a");  // elsewhere, e.g. from its details window
    QApplication::processEvents();
    EXPECT_EQ(view->noteList()->rows().size(), 1u);
    // Confirming an id that no longer exists deletes nothing.
    view->deleteAlert()->confirmButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(s.calendarNotes().items.size(), 1u);
    EXPECT_EQ(s.calendarNotes().items[0].id, "b");
}

TEST_F(CalendarViewTest, TheArchShowsFromEightHundredHigh) {
    auto& s = store();
    // One store is reused for all four views. Heights 680 and 740 hide the decoration and 800 and
    // 900 show it; each view is destroyed at the end of its iteration.
    for (const auto& [height, shown] : {std::pair{740, false}, std::pair{680, false}, std::pair{800, true}, std::pair{900, true}}) {
        auto view = open(s, s.now(), {960, height});
        EXPECT_EQ(view->decoration()->isVisible(), shown) << height;
        // The grid's tile height must equal the model's formula for the same window height.
        EXPECT_DOUBLE_EQ(view->grid()->dayHeight(), CalendarWindowModel::dayHeight(height)) << height;
    }
}

TEST_F(CalendarViewTest, TheCoordinatorMakesANewViewForADateAndKeepsItWithout) {
    auto& s = store();
    WindowContent content;
    // The coordinator builds calendar views through this factory, one per requested day.
    content.calendar = [&s](Instant day) { return makeCalendarWindow(s, day, {}); };
    WindowCoordinator coordinator(s, *h.defaults, std::move(content));
    coordinator.calendar(jalali(1403, 5, 3));
    auto* first = dynamic_cast<CalendarView*>(coordinator.calendarWindow()->content());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(IranianCalendar::persian().date(first->model().selected()), (Date{1403, 5, 3}));
    // Moves the first view from 1403/05/03 to 1403/06/03.
    first->moveMonth(1);
    // Without a date the existing view is kept, together with the month it was moved to.
    coordinator.calendar(std::nullopt);
    EXPECT_EQ(coordinator.calendarWindow()->content(), first);
    EXPECT_EQ(IranianCalendar::persian().date(first->model().selected()), (Date{1403, 6, 3}));
    // A date makes the coordinator replace the view with a new one on that day.
    coordinator.calendar(jalali(1403, 9, 9));
    auto* second = dynamic_cast<CalendarView*>(coordinator.calendarWindow()->content());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(IranianCalendar::persian().date(second->model().selected()), (Date{1403, 9, 9}));
    coordinator.calendarWindow()->close();
}

// Seeds eight notes across Mehr and 2 Aban, with ids s0 to s7, then seven notes with ids m0 to m6
// on 1403/07/27. The language picks which of each seed's titles is used.
CalendarNotes busyMonth(Language language) {
    CalendarNotes notes;
    const bool fa = language.isPersian();
    struct Seed {
        Date day;
        int hour, minute;
        const char* en;
        const char* fa;
        const char* color;
        bool silent;
        int sent, count;
        bool link, place;
    };
    // Fields in order: day, hour, minute, the two titles, colour, silent, sent, repeat count,
    // link, place. The first seed has sent 1 of 3 repeats.
    const Seed seeds[] = {
        {{1403, 7, 17}, 9, 5, "Dentist <b>at 9</b>", "دندان‌پزشکی <b>ساعت ۹</b>", "teal", false, 1, 3, true, true},
        {{1403, 7, 17}, 13, 30, "Lunch with Sara", "ناهار با سارا", "gold", true, 0, 1, false, false},
        {{1403, 7, 17}, 18, 0, "Pay the rent before the long weekend starts", "پرداخت اجاره پیش از تعطیلات آخر هفته", "",
         false, 2, 2, false, true},
        {{1403, 7, 3}, 8, 0, "Gym", "باشگاه", "blue", false, 1, 1, false, false},
        {{1403, 7, 10}, 10, 0, "Call mom", "تماس با مادر", "rose", false, 0, 1, false, false},
        {{1403, 7, 10}, 11, 0, "Report", "گزارش", "violet", false, 0, 1, true, false},
        {{1403, 7, 24}, 19, 0, "Concert", "کنسرت", "violet", false, 0, 2, true, true},
        {{1403, 8, 2}, 9, 0, "Trip", "سفر", "teal", false, 0, 1, false, false},
    };
    int id = 0;
    for (const Seed& seed : seeds) {
        CalendarNote n("s" + std::to_string(id++), IranianCalendar::key(jalali(seed.day.year, seed.day.month, seed.day.day)),
                       fa ? seed.fa : seed.en);
        n.hour = seed.hour;
        n.minute = seed.minute;
        n.color = seed.color;
        n.silent = seed.silent;
        n.repeatCount = seed.count;
        n.sent = seed.sent;
        // lastSent is set only for seeds that were sent, at the seed's own day and hour.
        if (seed.sent > 0) n.lastSent = jalali(seed.day.year, seed.day.month, seed.day.day, seed.hour);
        if (seed.link) n.link = "https://example.com";
        if (seed.place) n.location = "Tajrish";
        notes.items.push_back(n);
    }
    for (int i = 0; i < 7; ++i)
        notes.items.push_back(CalendarNote("m" + std::to_string(i), IranianCalendar::key(jalali(1403, 7, 27)),
                                           fa ? "جلسه" : "Meeting"));
    return notes;
}

// The note card's context menu and the editor's pop-up lists open in the window's look: dark
// in dark mode, right to left in Persian.
TEST_F(CalendarViewTest, MenusAndPopUpListsTakeTheWindowsLookAndDirection) {
    // The dark override is set before the store is made; TearDown removes it.
    Appearance look;
    look.dark = true;
    Appearance::setOverride(look);
    CalendarNotes notes;
    notes.items = {CalendarNote("n1", IranianCalendar::key(jalali(1403, 7, 17)), "Dentist")};
    auto& s = store(Language::persian, notes);
    auto view = open(s, s.now());
    const QColor dark = static_cast<QWidget*>(view.get())->palette().color(QPalette::Window);
    // The lightness check confirms that the dark look took effect before colours are compared with
    // it.
    ASSERT_LT(dark.lightness(), 80);
    ASSERT_EQ(view->noteList()->rows().size(), 1u);
    // The context menu must copy the view's window colour and, in Persian, the right-to-left
    // direction.
    std::unique_ptr<QMenu> menu(view->noteList()->menuFor(0));
    EXPECT_EQ(menu->palette().color(QPalette::Window), dark);
    EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);

    QTest::mouseClick(view->newNoteButton(), Qt::LeftButton);
    ASSERT_NE(view->editor(), nullptr);
    QComboBox* color = view->editor()->colorPicker();
    // showPopup() creates the list's popup window, which is then compared with the editor's
    // palette and direction.
    color->showPopup();
    QWidget* list = color->view()->window();
    EXPECT_EQ(list->palette().color(QPalette::Window), view->editor()->palette().color(QPalette::Window));
    EXPECT_EQ(list->palette().color(QPalette::Text), view->editor()->palette().color(QPalette::Text));
    EXPECT_EQ(list->layoutDirection(), Qt::RightToLeft);
    color->hidePopup();
    view->editor()->reject();
}

// At the window's smallest size the tiles are short: no tile's Jalali number may reach into
// the corner where its Gregorian number stands, in either language.
TEST_F(CalendarViewTest, AtTheSmallestSizeTheTwoNumbersOfATileKeepApart) {
    for (Language language : {Language::english, Language::persian}) {
        SCOPED_TRACE(language.code());
        auto& s = store(language);
        auto view = open(s, jalali(1403, 7, 17), QSize(800, 680));
        CalendarGrid* grid = view->grid();
        // Filled white first, so that only pixels painted by the grid can count as dark.
        QImage image(grid->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        grid->render(&image);
        const auto& content = grid->content();
        const QFontMetricsF metrics(content.gregorianFont);
        int checked = 0;
        for (int i = 0; i < int(content.tiles.size()); ++i) {
            const DayTile& tile = content.tiles[std::size_t(i)];
            if (tile.today || tile.outside || tile.past || tile.friday) continue;  // full-strength black numbers only
            const QRectF r = grid->tileRect(i);
            // The box is the Gregorian text's width plus 2 by its font height, placed 6 from the
            // tile's right edge and 4 from its bottom.
            const QSizeF size(std::ceil(metrics.horizontalAdvance(tile.gregorian)) + 2, std::ceil(metrics.height()));
            const QRect corner = QRectF(r.right() - 6 - size.width(), r.bottom() - 4 - size.height(), size.width(), size.height())
                                     .toAlignedRect();
            // Pixels with grey below 60 are darker than the grey Gregorian number, so any such
            // pixel in the corner is ink from the Jalali number.
            int ink = 0;
            for (int y = corner.top(); y <= corner.bottom(); ++y)
                for (int x = corner.left(); x <= corner.right(); ++x)
                    ink += qGray(image.pixel(x, y)) < 60;  // the Gregorian number is grey; the Jalali one black
            EXPECT_EQ(ink, 0) << "tile " << i << " " << r.height();
            ++checked;
        }
        // More than ten tiles must have been checked, so the test cannot pass by skipping every
        // tile.
        EXPECT_GT(checked, 10);
        std::filesystem::create_directories(QUILLAVEN_CALENDAR_SHOTS);
        view->grab().save(QString::fromStdString(std::string(QUILLAVEN_CALENDAR_SHOTS) + "/calendar-minimum-" +
                                                 std::string(language.code()) + ".png"));
    }
}

TEST_F(CalendarViewTest, Screenshots) {
    // Two languages times two looks times three states gives twelve pictures.
    const std::filesystem::path folder(QUILLAVEN_CALENDAR_SHOTS);
    std::filesystem::create_directories(folder);
    for (Language language : {Language::persian, Language::english}) {
        for (bool dark : {false, true}) {
            Appearance look;
            look.dark = dark;
            Appearance::setOverride(look);
            const std::string tag = std::string(language.code()) + (dark ? "-dark" : "-light");
            for (const std::string state : {"busy", "empty", "unavailable"}) {
                // "busy" uses busyMonth. "empty" uses an empty set, which removes the notes file.
                // "unavailable" writes a damaged file and clears notes, so store() keeps that
                // file.
                std::optional<CalendarNotes> notes = state == "busy" ? busyMonth(language) : CalendarNotes{};
                if (state == "unavailable") {
                    PrivateFiles::write("{ damaged", h.appFolder() / "reminders-v1.json");
                    notes.reset();
                }
                auto& s = store(language, notes);
                // The busy month is shown 820 high, which is above the 800 at which the decoration
                // appears; the other states use 740.
                const QSize size = state == "busy" ? QSize(960, 820) : QSize(960, 740);
                auto view = open(s, s.now(), size);
                // An image of twice the view's size with a device pixel ratio of 2 renders the
                // view at double resolution.
                QImage image(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(2);
                view->render(&image);
                const std::string name = "calendar-" + state + "-" + tag + ".png";
                EXPECT_TRUE(image.save(QString::fromStdString((folder / name).string())));
            }
        }
    }
}

}  // namespace
}  // namespace qv::testsupport
