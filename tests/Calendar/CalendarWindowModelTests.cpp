// The calendar window's model as tables: month steps with the day clamped (Esfand of leap and
// common years included), day selection, the layout values, the day's note order, the tiles'
// states and the note rows' texts.

#include <gtest/gtest.h>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "Taldorix/Calendar/CalendarWindowModel.h"
#include "Taldorix/Calendar/NoteTint.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

using Date = CalendarSystem::Date;

// Dereferences the optional unchecked, so only dates that exist in the Jalali calendar may be
// passed; the hour defaults to 10.
Instant jalali(int year, int month, int day, int hour = 10) {
    return *IranianCalendar::persian().instant({year, month, day}, hour);
}

// Converts back to a Jalali year, month and day for comparison with the tables.
Date jalaliOf(Instant instant) { return IranianCalendar::persian().date(instant); }

TEST(CalendarWindowModel, MonthStepsCarryTheDayOverClampedToTheNewMonth) {
    struct Case {
        Date from;
        int months;
        Date selected;
    };
    const Case cases[] = {
        {{1403, 6, 31}, 1, {1403, 7, 30}},    // 31-day month to a 30-day month
        {{1403, 11, 30}, 1, {1403, 12, 30}},  // 1403 is a leap year: Esfand has 30 days
        {{1404, 11, 30}, 1, {1404, 12, 29}},  // 1404 is common: Esfand has 29
        {{1403, 12, 30}, 1, {1404, 1, 30}},   // across the new year
        {{1405, 1, 31}, -1, {1404, 12, 29}},
        {{1404, 1, 31}, -1, {1403, 12, 30}},
        {{1404, 5, 15}, -1, {1404, 4, 15}},
        {{1404, 1, 1}, -12, {1403, 1, 1}},
        {{1403, 7, 30}, 1, {1403, 8, 30}},
    };
    // Each case starts the model on its from-date at 10:00 and then moves by the given number of
    // months.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.year << "/" << c.from.month << "/" << c.from.day << " by " << c.months);
        CalendarWindowModel model(jalali(c.from.year, c.from.month, c.from.day));
        model.moveMonth(c.months);
        EXPECT_EQ(jalaliOf(model.selected()), c.selected);
        // Whatever the step, month() must be the first day of the selected day's month.
        EXPECT_EQ(model.month(), IranianCalendar::monthStart(model.selected()));
        EXPECT_EQ(jalaliOf(model.month()).day, 1);
    }
}

// Selecting inside the month keeps it. Selecting a day of another month moves month() to that
// month. goToToday sets both month and day from the instant passed in.
TEST(CalendarWindowModel, SelectionAndTodayKeepMonthAndDayTogether) {
    CalendarWindowModel model(jalali(1403, 7, 10));
    model.select(jalali(1403, 7, 20));
    EXPECT_EQ(jalaliOf(model.month()), (Date{1403, 7, 1}));
    // A day of the next month shown greyed in the grid brings its month.
    model.select(jalali(1403, 8, 2));
    EXPECT_EQ(jalaliOf(model.month()), (Date{1403, 8, 1}));
    EXPECT_EQ(jalaliOf(model.selected()), (Date{1403, 8, 2}));
    model.goToToday(jalali(1404, 2, 5));
    EXPECT_EQ(jalaliOf(model.month()), (Date{1404, 2, 1}));
    EXPECT_EQ(jalaliOf(model.selected()), (Date{1404, 2, 5}));
}

TEST(CalendarWindowModel, DayHeightAndDecorationFollowTheHeight) {
    struct Case {
        double height, day;
        bool decoration;
    };
    // Between 680 and 800 the day height grows by one sixth of the window height: 680 gives
    // 43.333, and 119 more gives 63.167. The table's ends, 400 giving 36 and 900 giving 64, lie
    // off that line. The decoration appears from 800.
    const Case cases[] = {{400, 36, false},   {680, 43.333, false}, {740, 53.333, false},
                          {799, 63.167, false}, {800, 63.333, true},  {900, 64, true}};
    for (const Case& c : cases) {
        EXPECT_NEAR(CalendarWindowModel::dayHeight(c.height), c.day, 0.001) << c.height;
        EXPECT_EQ(CalendarWindowModel::showDecoration(c.height), c.decoration) << c.height;
    }
}

// Makes a note titled "t " plus its id at the given time.
CalendarNote note(const std::string& id, const std::string& date, int hour, int minute) {
    CalendarNote n(id, date, "t " + id);
    n.hour = hour;
    n.minute = minute;
    return n;
}

TEST(CalendarWindowModel, DayNotesRunByHourMinuteAndId) {
    const Instant day = jalali(1403, 7, 10);
    const std::string key = IranianCalendar::key(day);
    CalendarNotes notes;
    notes.items = {note("b", key, 9, 0), note("c", "2020-01-01", 8, 0), note("a", key, 9, 0), note("z", key, 8, 59),
                   note("m", key, 13, 5)};
    std::vector<std::string> ids;
    // z (8:59) comes first, then a and b, both at 9:00 and ordered by id, then m (13:05). c is on
    // another date and is left out.
    for (const CalendarNote& n : CalendarWindowModel::dayNotes(notes, day)) ids.push_back(n.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"z", "a", "b", "m"}));

    // Weekday labels run from Saturday at index 0 to Friday at index 6, in either language.
    EXPECT_EQ(CalendarWindowModel::weekdayLabels(Language::english)[0], "Sat");
    EXPECT_EQ(CalendarWindowModel::weekdayLabels(Language::english)[6], "Fri");
    EXPECT_EQ(CalendarWindowModel::weekdayLabels(Language::persian)[0], "ش");
    EXPECT_EQ(CalendarWindowModel::weekdayLabels(Language::persian)[6], "ج");

    // A new note takes the day's key and the given id, with 9:00, one repeat every 15 minutes, no
    // title, no colour, not silent and nothing sent.
    const CalendarNote fresh = CalendarWindowModel::newNote(day, "ID-1");
    EXPECT_EQ(fresh.id, "ID-1");
    EXPECT_EQ(fresh.date, key);
    EXPECT_EQ(fresh.title, "");
    EXPECT_EQ(fresh.color, "");
    EXPECT_FALSE(fresh.silent);
    EXPECT_EQ(fresh.hour, 9);
    EXPECT_EQ(fresh.minute, 0);
    EXPECT_EQ(fresh.repeatCount, 1);
    EXPECT_EQ(fresh.intervalMinutes, 15);
    EXPECT_EQ(fresh.sent, 0);
}

// A light palette with a fixed accent, so expected colours can be computed from it.
Palette lightPalette() { return Palette(Preferences(), false, QColor("#0A84FF")); }

TEST(DayTiles, StatesFillsNumbersOpacitiesAndMarks) {
    const Palette p = lightPalette();
    // Today is Tuesday 1403/07/17 (2024-10-08); the displayed month is Mehr 1403.
    const Instant now = jalali(1403, 7, 17, 15);
    CalendarNotes notes;
    for (int i = 0; i < 7; ++i) {
        // Seven notes on 1403/07/20 at 9:00 to 9:06. The first is "teal", the second "Teal", and
        // the rest have no colour.
        CalendarNote n = note("n" + std::to_string(i), IranianCalendar::key(jalali(1403, 7, 20)), 9, i);
        n.color = i == 0 ? "teal" : i == 1 ? "Teal" : "";
        notes.items.push_back(n);
    }
    // dayTiles gets the displayed month, the selected day, the current time, the palette and the
    // language.
    const auto tiles = dayTiles({jalali(1403, 7, 1), jalali(1403, 7, 20), now, p, Language::english}, notes);
    ASSERT_EQ(tiles.size(), 42u);
    // 1 Mehr 1403 is a Sunday, so the 42-tile grid opens on the Saturday before it, 1403/06/31.
    EXPECT_EQ(jalaliOf(tiles[0].date), (Date{1403, 6, 31}));  // Saturday before 1 Mehr (a Sunday)

    auto find = [&](Date d) -> const DayTile& {
        for (const DayTile& t : tiles)
            if (jalaliOf(t.date) == d) return t;
        // A date outside the grid throws, which fails the test instead of reading a wrong tile.
        throw std::runtime_error("no tile");
    };
    struct Case {
        const char* name;
        Date date;
        bool today, past, outside, chosen;
        double opacity, numberOpacity;
        QColor fill, number, border;
        double borderWidth;
    };
    // Today is filled with 22% accent over the card colour; the chosen day gets 8%.
    const QColor todayFill = Colors::blended(p.card, p.accent, 0.22);
    const QColor chosenFill = Colors::blended(p.card, p.accent, 0.08);
    // In the table, past days in the month drop to 0.7 opacity and days outside it to 0.42. Past
    // numbers drop to 0.48. Friday numbers use the negative colour. Only today has a border width
    // of 2.
    const Case cases[] = {
        {"today", {1403, 7, 17}, true, false, false, false, 1, 1, todayFill, p.foreground, p.accent, 2},
        {"past in month", {1403, 7, 3}, false, true, false, false, 0.7, 0.48, p.card, p.foreground, p.border, 1},
        {"past outside", {1403, 6, 31}, false, true, true, false, 0.42, 0.48, p.card, p.foreground, p.border, 1},
        {"future outside", {1403, 8, 5}, false, false, true, false, 0.42, 1, p.card, p.foreground, p.border, 1},
        {"chosen Friday", {1403, 7, 20}, false, false, false, true, 1, 1, chosenFill, p.negative, p.accent, 1},
        {"past Friday", {1403, 7, 13}, false, true, false, false, 0.7, 0.48, p.card, p.negative, p.border, 1},
        {"future Friday", {1403, 7, 27}, false, false, false, false, 1, 1, p.card, p.negative, p.border, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DayTile& t = find(c.date);
        EXPECT_EQ(t.today, c.today);
        EXPECT_EQ(t.past, c.past);
        EXPECT_EQ(t.outside, c.outside);
        EXPECT_EQ(t.chosen, c.chosen);
        EXPECT_DOUBLE_EQ(t.opacity, c.opacity);
        EXPECT_DOUBLE_EQ(t.numberOpacity, c.numberOpacity);
        EXPECT_EQ(t.fill, c.fill);
        EXPECT_EQ(t.number, c.number);
        EXPECT_EQ(t.border, c.border);
        EXPECT_DOUBLE_EQ(t.borderWidth, c.borderWidth);
    }

    // Seven notes: six marks (stored order, "Teal" and "" in the accent), and seven spoken.
    const DayTile& busy = find({1403, 7, 20});
    ASSERT_EQ(busy.marks.size(), 6u);
    EXPECT_EQ(busy.marks[0], noteTint("teal", p));
    EXPECT_EQ(busy.marks[1], p.accent);
    EXPECT_EQ(busy.marks[2], p.accent);
    EXPECT_EQ(busy.noteCount, 7);
    // The spoken count covers all seven notes, even though the marks stop at six.
    EXPECT_EQ(busy.spoken, "1403/07/20  \u2022  2024-10-11 · 7 notes");
    EXPECT_EQ(busy.jalali, "20");
    EXPECT_EQ(busy.gregorian, "11");
    EXPECT_TRUE(busy.friday);
}

TEST(DayTiles, TodayOutsideTheMonthIsNeverDimmedAndFridayTodayUsesTheForeground) {
    const Palette p = lightPalette();
    // Friday 1403/08/04 is today while Mehr is shown: it sits in the grid's last rows.
    const Instant now = jalali(1403, 8, 4, 9);
    // Today, Friday 1403/08/04, is outside the shown Mehr, yet it keeps full opacity, a foreground
    // number and a border of 2.
    const auto tiles = dayTiles({jalali(1403, 7, 1), jalali(1403, 7, 1), now, p, Language::persian}, {});
    int todays = 0;
    for (const DayTile& t : tiles) {
        if (!t.today) continue;
        ++todays;
        EXPECT_TRUE(t.outside);
        EXPECT_TRUE(t.friday);
        EXPECT_DOUBLE_EQ(t.opacity, 1);
        EXPECT_EQ(t.number, p.foreground);
        EXPECT_DOUBLE_EQ(t.borderWidth, 2);
        // In Persian the Jalali number uses Persian digits while the Gregorian one stays ASCII.
        EXPECT_EQ(t.jalali, "۴");
        EXPECT_EQ(t.gregorian, "25");  // always ASCII
        EXPECT_TRUE(t.spoken.endsWith(" · 0 یادداشت"));
    }
    // Exactly one tile in the grid may be today.
    EXPECT_EQ(todays, 1);
}

TEST(NoteRows, TextsIconsAndTints) {
    const Palette p = lightPalette();
    struct Case {
        const char* name;
        std::function<void(CalendarNote&)> edit;
        Language language;
        bool readFailed;
        std::optional<QString> reminder;
        bool link, place;
        QColor tint;
    };
    // The reminder reads hour:minute, then sent/repeat count, and is absent when the note is
    // silent. A known colour such as rose gives its tint, and an unknown one falls back to the
    // accent.
    const Case cases[] = {
        {"active", [](CalendarNote&) {}, Language::english, false, "09:05 · 1/3", false, false, p.accent},
        {"persian digits", [](CalendarNote&) {}, Language::persian, false, "۰۹:۰۵ · ۱/۳", false, false, p.accent},
        {"silent", [](CalendarNote& n) { n.silent = true; }, Language::english, false, std::nullopt, false, false,
         p.accent},
        {"link and place", [](CalendarNote& n) { n.link = "https://a.example"; n.location = "Tajrish"; n.color = "rose"; },
         Language::english, false, "09:05 · 1/3", true, true, Colors::fromHex("#BF728B")},
        {"unknown colour", [](CalendarNote& n) { n.color = "orange"; }, Language::english, true, "09:05 · 1/3", false,
         false, p.accent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarNote n("x", "2024-10-08", "<b>Dentist</b>");
        n.hour = 9;
        n.minute = 5;
        n.repeatCount = 3;
        n.sent = 1;
        c.edit(n);
        const NoteRow row = noteRow(n, p, c.language, c.readFailed);
        EXPECT_EQ(row.reminder, c.reminder);
        EXPECT_EQ(row.link, c.link);
        EXPECT_EQ(row.place, c.place);
        EXPECT_EQ(row.tint, c.tint);
        // The row fill is the tint blended at 4% over the card colour.
        EXPECT_EQ(row.fill, Colors::blended(p.card, c.tint, 0.04));
        // A failed read makes every row read-only.
        EXPECT_EQ(row.canEdit, !c.readFailed);
        EXPECT_EQ(row.title, "<b>Dentist</b>");  // as stored
    }
    // The delete label names the note's title after "Delete note · ".
    const NoteRow english = noteRow(CalendarNote("x", "2024-10-08", "Gym"), p, Language::english, false);
    EXPECT_EQ(english.deleteLabel, "Delete note · Gym");
}

}  // namespace
}  // namespace qv
