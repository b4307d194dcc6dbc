/*
 * Checks NativeCalendarModel, the calendar widget's layout built from a WidgetSnapshot: the Jalali
 * month grid and its weekday header, reminder dots on days, the reminder rows beside the grid, the
 * empty and unavailable states, and how the medium and large families differ. Each test builds a
 * snapshot with the FaceFixtures helpers, passes it through the local make helper at a chosen date
 * and family, and reads back frames, texts, colours and links. Frames are checked against the
 * model's own panes rather than fixed pixels. Links are checked by hit-testing m.link at a frame's
 * centre, which ties each drawn cell or row to the link it reports.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FaceFixtures.h"
#include "NativeWidgetsUI/Calendar/NativeCalendarModel.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "NativeWidgetsUI/WidgetFamily.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/WidgetSnapshot.h"

using namespace qv;

namespace {

// Builds the model for the medium or large family at `date`, laying out into the family's size
// less 28 points in width and height; the flag after `large` is passed false by every test here.
NativeCalendarModel make(const WidgetSnapshot& s, bool large, Instant date = test::faceDate()) {
    const QSizeF size = familySize(large ? WidgetFamily::large : WidgetFamily::medium) - QSizeF(28, 28);
    return NativeCalendarModel::make(s, {date, large, false}, size);
}

// Noon in Tehran on a Gregorian day.
Instant noon(const char* key) { return *Dates::day(key) + 12 * 3600.0; }

std::string str(const QString& s) { return s.toStdString(); }

// A snapshot in `language` whose only reminders are `count` notes on `day`, with ids n0, n1 and so
// on at 08:00, 09:00 and later; clearing also drops the fixture's reminders on other days, so the
// grid shows no dots from them.
WidgetSnapshot withReminders(const std::string& language, std::size_t count, Instant day = test::faceDate()) {
    WidgetSnapshot s = test::faceSnapshot(language, 0);
    s.reminders.clear();
    for (std::size_t i = 0; i < count; ++i)
        s.reminders.push_back(test::reminder("n" + std::to_string(i), day, 8 + int(i), 0, "Call"));
    return s;
}

}  // namespace

// For each month and both families the grid must hold whole weeks only: rows times seven cells, a
// last row not made wholly of next month's days, one cell height throughout, and nothing below the
// month pane.
TEST(NativeCalendarModel, GridEndsWithTheLastWeekOfTheMonth) {
    // Every Jalali month has 29 days or more, so four rows never happen.
    struct Case {
        const char* day;
        const char* title;
        int rows;
        double mediumHeight;
    };
    // Months chosen to need five or six rows; in medium a sixth row shrinks the cell height from
    // 14 to 12, while large cells stay 30 either way.
    const Case cases[] = {
        {"2025-11-25", "Azar 1404", 5, 14},      // 1 Azar is a Saturday
        {"2025-04-04", "Farvardin 1404", 6, 12}, // 1 Farvardin is a Friday
        {"2024-06-21", "Tir 1403", 6, 12},
        {"2026-02-20", "Esfand 1404", 5, 14},    // 29 days
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        const WidgetSnapshot s = withReminders("en", 0);
        for (bool large : {false, true}) {
            const auto m = make(s, large, noon(c.day));
            EXPECT_EQ(str(m.monthTitle.text), c.title);
            EXPECT_EQ(m.gridRows, c.rows);
            ASSERT_EQ(m.days.size(), std::size_t(c.rows * 7));
            // The last row is wholly outside the month only when both its first cell (size - 7)
            // and its last cell are, so testing those two ends catches a trailing week of other
            // days.
            EXPECT_FALSE(m.days.back().outside && m.days[m.days.size() - 7].outside) << "no week of other days";
            for (const auto& day : m.days) EXPECT_EQ(day.frame.height(), large ? 30 : c.mediumHeight);
            // The 0.01 allows for floating-point rounding in the summed frame positions.
            EXPECT_LE(m.days.back().frame.bottom(), m.monthPane.bottom() + 0.01) << "nothing hangs out";
        }
    }
}

// Walks every cell of the large grid at faceDate: exactly one cell is today, Friday is Gregorian
// weekday 6, each cell links to its own date, and fill, weight, colour and opacity follow from
// those flags.
TEST(NativeCalendarModel, TodayFridaysOutsideAndPastDays) {
    const WidgetSnapshot s = test::faceSnapshot("en", 7);
    const auto m = make(s, true);
    const std::string today = IranianCalendar::key(test::faceDate());
    int todays = 0;
    for (std::size_t i = 0; i < m.days.size(); ++i) {
        const auto& day = m.days[i];
        const std::string key = IranianCalendar::key(day.date);
        SCOPED_TRACE(key);
        EXPECT_EQ(day.today, key == today);
        EXPECT_EQ(day.friday, IranianCalendar::gregorian().weekday(day.date) == 6);
        EXPECT_EQ(day.link, "quillaven://calendar?date=" + key);
        // The link found at a cell's centre must be that cell's link, so the hit areas and the
        // drawn frames agree.
        EXPECT_EQ(m.link(day.frame.center()), day.link);
        if (day.today) {
            ++todays;
            EXPECT_EQ(day.fill, m.colors.accent);
            EXPECT_EQ(day.jalali.color, QColor(Qt::white));
            EXPECT_TRUE(day.jalali.font.bold());
            EXPECT_EQ(day.opacity, 1);
            EXPECT_EQ(day.cornerRadius, 8);
        } else {
            EXPECT_EQ(day.fill.alpha(), 0);
            EXPECT_FALSE(day.jalali.font.bold());
            EXPECT_EQ(day.jalali.color, day.friday ? m.colors.negative : m.colors.foreground);
            // Opacity for cells other than today: 0.15 for days of other months, 0.8 for earlier
            // days, 1 otherwise; the check compares keys as strings, so it relies on their order
            // following date order.
            EXPECT_EQ(day.opacity, day.outside ? 0.15 : key < today ? 0.8 : 1.0);
        }
        // Only the large family carries a Gregorian numeral under each Jalali one; the medium case
        // below has none.
        ASSERT_TRUE(day.gregorian);
        EXPECT_EQ(str(day.gregorian->text), IranianCalendar::numeral(day.date, false, Language::english));
        EXPECT_EQ(str(day.jalali.text), IranianCalendar::numeral(day.date, true, Language::english));
    }
    EXPECT_EQ(todays, 1);
    // Any cell would do; its spoken label is the both-calendars form from Dates::widget.
    EXPECT_EQ(str(m.days[3].accessibilityLabel()), Dates::widget(m.days[3].date, Language::english, "both"));

    // Today on a Friday stays white on the accent.
    const auto friday = make(withReminders("fa", 0), false, noon("2025-04-04"));
    // At noon on 4 April 2025 today is a Friday, so the Friday colour must give way to white on
    // the accent; the medium layout uses a corner radius of 4 against 8 in large, and a Persian
    // numeral because the snapshot is "fa".
    const auto found = std::find_if(friday.days.begin(), friday.days.end(), [](const auto& d) { return d.today; });
    ASSERT_NE(found, friday.days.end());
    EXPECT_TRUE(found->friday);
    EXPECT_EQ(found->jalali.color, QColor(Qt::white));
    EXPECT_EQ(str(found->jalali.text), "۱۵");
    EXPECT_EQ(found->cornerRadius, 4);
    EXPECT_FALSE(found->gregorian) << "the medium layout has no Gregorian numerals";
}

TEST(NativeCalendarModel, ReminderDotsOnDays) {
    // faceSnapshot also adds four reminders three days before faceDate, one two days after and one
    // nine days after, on top of the seven today.
    const WidgetSnapshot s = test::faceSnapshot("en", 7);  // 4 reminders three days before
    const auto m = make(s, false);
    auto dayOf = [&](Instant at) {
        return *std::find_if(m.days.begin(), m.days.end(),
                             [&](const auto& d) { return IranianCalendar::key(d.date) == IranianCalendar::key(at); });
    };
    const auto four = dayOf(test::faceDate() - 3 * 86400.0);
    // Four reminders on one day still give three dots, so the dot count is capped.
    EXPECT_EQ(four.dots.size(), 3u) << "at most three dots";
    const auto today = dayOf(test::faceDate());
    ASSERT_EQ(today.dots.size(), 3u);
    // Today's dots are white, since today's cell is filled with the accent.
    for (const auto& c : today.dots) EXPECT_EQ(c, QColor(Qt::white));
    const auto one = dayOf(test::faceDate() + 2 * 86400.0);
    ASSERT_EQ(one.dots.size(), 1u);
    // The single reminder two days ahead keeps the fixture's default colour name, teal.
    EXPECT_EQ(Colors::hex(one.dots[0], Qt::black), "#2D9390");
    // Nothing is due the day after faceDate, so that cell has no dots.
    EXPECT_TRUE(dayOf(test::faceDate() + 86400.0).dots.empty());
}

// In both languages the panes run reminders, divider, month from left to right, while the weekday
// header runs right to left from Saturday at index 0 to Friday at index 6, which alone takes the
// negative colour.
TEST(NativeCalendarModel, TheGridRunsRightToLeftInBothLanguages) {
    for (const char* language : {"fa", "en"}) {
        SCOPED_TRACE(language);
        const auto m = make(withReminders(language, 0), false);
        EXPECT_LT(m.remindersPane.right(), m.divider.left());
        EXPECT_LT(m.divider.right(), m.monthPane.left());
        for (int i = 1; i < 7; ++i) EXPECT_LT(m.weekdays[i].frame.left(), m.weekdays[i - 1].frame.left());
        EXPECT_EQ(m.weekdays[6].color, m.colors.negative);
        EXPECT_EQ(m.weekdays[0].color, m.colors.secondary);
        // Saturday, the first day of every week, sits in the rightmost column.
        EXPECT_DOUBLE_EQ(m.days[0].frame.right(), m.monthPane.right());
        EXPECT_EQ(IranianCalendar::gregorian().weekday(m.days[0].date), 7);
    }
    // Header letters from Saturday to Friday, in the order of weekdays[0] to weekdays[6].
    const char* fa[] = {"ش", "ی", "د", "س", "چ", "پ", "ج"};
    const char* en[] = {"S", "S", "M", "T", "W", "T", "F"};
    const auto persian = make(withReminders("fa", 0), false);
    const auto english = make(withReminders("en", 0), false);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(str(persian.weekdays[i].text), fa[i]);
        EXPECT_EQ(str(english.weekdays[i].text), en[i]);
    }
}

// Medium lists at most 2 rows and large at most 5; the rest go into a more line counting the
// hidden ones, while the badge shows the full count. Worked: medium with 7 reminders shows 2 rows
// and "+5 more" with badge "7"; large with 12 in Persian shows 5 rows and the more line counts 7.
TEST(NativeCalendarModel, ReminderRowsTheirLimitAndTheMoreLine) {
    struct Case {
        bool large;
        const char* language;
        std::size_t count;
        std::size_t rows;
        const char* more;  // "" for none
        const char* badge;
    };
    const Case cases[] = {
        {false, "en", 3, 2, "+1 more", "3"},      {false, "en", 2, 2, "", "2"},
        {false, "en", 7, 2, "+5 more", "7"},      {false, "fa", 3, 2, "+۱ مورد دیگر", "۳"},
        {true, "en", 6, 5, "+1 more", "6"},       {true, "en", 5, 5, "", "5"},
        {true, "fa", 12, 5, "+۷ مورد دیگر", "۱۲"}, {true, "en", 1, 1, "", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.large ? "large " : "medium ") + c.language + " " + std::to_string(c.count));
        const auto m = make(withReminders(c.language, c.count), c.large);
        EXPECT_EQ(m.rows.size(), c.rows);
        EXPECT_EQ(str(m.count.text), c.badge);
        // `*c.more != 0` is true exactly when the expected more text is not empty.
        EXPECT_EQ(m.more.has_value(), *c.more != 0);
        if (m.more) {
            EXPECT_EQ(str(m.more->text), c.more);
            // The more line opens the calendar at today's date, and is hit-testable like any row.
            EXPECT_EQ(m.moreLink, NativeWidgetLinks::calendar(test::faceDate()));
            EXPECT_EQ(m.link(m.more->frame.center()), m.moreLink);
            EXPECT_LE(m.more->frame.bottom(), m.remindersPane.bottom() + 0.01);
        }
        // With any rows present the empty-state symbol is absent.
        EXPECT_FALSE(m.emptySymbol);
        for (const auto& row : m.rows) {
            EXPECT_TRUE(m.remindersPane.contains(row.frame));
            EXPECT_EQ(m.link(row.frame.center()), row.link);
        }
    }
}

// Ordering puts open reminders by time and completed ones last: done is at 08:00 but comes after
// early (09:05) and quiet (10:00) because it is completed.
TEST(NativeCalendarModel, RowsOrderTimesAndCompletedNotes) {
    for (const char* language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        const bool fa = std::string(language) == "fa";
        WidgetSnapshot s = withReminders(language, 0);
        WidgetReminder done = test::reminder("done", test::faceDate(), 8, 0, "Paid");
        done.completed = true;
        // The id holds & and = so its link must percent-encode them, and the title holds markup
        // that must be shown literally.
        WidgetReminder silent = test::reminder("quiet&id=1", test::faceDate(), 10, 0, "Read <b>news</b>");
        silent.silent = true;
        silent.color = "violet";
        WidgetReminder early = test::reminder("early", test::faceDate(), 9, 5, "Bank");
        early.color = "unknown";
        // Given out of order on purpose, so the check below proves the model sorts.
        s.reminders = {done, silent, early};
        const auto m = make(s, true);
        ASSERT_EQ(m.rows.size(), 3u);
        EXPECT_EQ(m.rows[0].id, "early");
        EXPECT_EQ(m.rows[1].id, "quiet&id=1");
        EXPECT_EQ(m.rows[2].id, "done");
        // Times are zero-padded to two digits, in Persian digits for "fa"; a silent reminder shows
        // a Note label in place of its time.
        EXPECT_EQ(str(m.rows[0].time.text), fa ? "۰۹:۰۵" : "09:05");
        EXPECT_EQ(str(m.rows[1].time.text), fa ? "یادداشت" : "Note");
        EXPECT_EQ(str(m.rows[1].title.text), "Read <b>news</b>") << "plain text, as written";
        EXPECT_EQ(m.rows[1].link, "quillaven://note?id=quiet%26id%3D1");
        // An unrecognised colour name falls back to the accent.
        EXPECT_EQ(m.rows[0].dotColor, m.colors.accent) << "an unknown colour name";
        EXPECT_EQ(Colors::hex(m.rows[1].dotColor, Qt::black), "#9275C5");
        for (std::size_t i = 0; i < 3; ++i) {
            const bool completed = i == 2;
            EXPECT_EQ(m.rows[i].dotFilled, completed);
            EXPECT_EQ(m.rows[i].title.struck, completed);
            EXPECT_EQ(m.rows[i].title.color, completed ? m.colors.secondary : m.colors.foreground);
            // Every row title may wrap to two lines; completed rows get a filled dot,
            // strike-through and the secondary colour.
            EXPECT_EQ(m.rows[i].title.maxLines, 2);
            EXPECT_EQ(m.rows[i].time.color, m.colors.secondary);
            // The dot at the leading edge: right in Persian.
            EXPECT_DOUBLE_EQ(fa ? m.rows[i].dot.right() : m.rows[i].dot.left(),
                             fa ? m.remindersPane.right() : m.remindersPane.left());
        }
    }
}

// The empty state appears only when the snapshot has no reminders; notesUnavailable switches its
// symbol and text but does not hide reminders the snapshot already holds.
TEST(NativeCalendarModel, EmptyAndUnavailableStates) {
    struct Case {
        const char* language;
        bool unavailable;
        std::size_t reminders;
        const char* symbol;
        const char* text;
    };
    const Case cases[] = {
        {"en", false, 0, "checkmark.circle", "No reminders today"},
        {"fa", false, 0, "checkmark.circle", "امروز یادآوری ندارید"},
        {"en", true, 0, "exclamationmark.circle", "Notes unavailable"},
        {"fa", true, 0, "exclamationmark.circle", "یادداشت‌ها در دسترس نیستند"},
        {"en", true, 2, "", ""},  // the reminders the snapshot holds are listed as usual
    };
    for (const auto& c : cases) {
        for (bool large : {false, true}) {
            SCOPED_TRACE(std::string(c.language) + (c.unavailable ? " unavailable " : " ") + (large ? "large" : "medium"));
            WidgetSnapshot s = withReminders(c.language, c.reminders);
            s.notesUnavailable = c.unavailable;
            const auto m = make(s, large);
            if (c.reminders) {
                EXPECT_EQ(m.rows.size(), c.reminders);
                EXPECT_FALSE(m.emptySymbol);
                continue;
            }
            ASSERT_TRUE(m.emptySymbol && m.emptyText);
            EXPECT_EQ(m.emptySymbol->name, c.symbol);
            // Symbol and text sizes differ by family: 26 and 11 in large, 17 and 9 in medium.
            EXPECT_EQ(m.emptySymbol->size, large ? 26 : 17);
            EXPECT_NEAR(m.emptySymbol->color.alphaF(), 0.7, 0.005);
            EXPECT_EQ(str(m.emptyText->text), c.text);
            EXPECT_EQ(m.emptyText->font.size, large ? 11 : 9);
            EXPECT_TRUE(m.remindersPane.contains(m.emptyText->frame));
            // Even with nothing listed the badge shows zero, in the language's digits.
            EXPECT_EQ(str(m.count.text), std::string(c.language) == "fa" ? "۰" : "0");
        }
    }
}

// Large adds a title, a title symbol and a Gregorian date and leaves the pane unfilled; medium has
// none of these and tints its pane with the foreground at about 5.5% opacity, with smaller month
// title text.
TEST(NativeCalendarModel, LargeAndMediumLayouts) {
    const WidgetSnapshot s = test::faceSnapshot("fa", 3);
    const auto large = make(s, true);
    ASSERT_TRUE(large.title && large.titleSymbol && large.gregorianDate);
    EXPECT_EQ(str(large.title->text), "تقویم و یادآوری‌ها");
    EXPECT_EQ(large.titleSymbol->name, "calendar");
    // The title symbol sits left of the title in Persian and right of it in English, as the en
    // check below confirms.
    EXPECT_LT(large.titleSymbol->frame.left(), large.title->frame.left()) << "Persian: the symbol on the left";
    // The Gregorian date of faceDate, in year-month-day form.
    EXPECT_EQ(str(large.gregorianDate->text), "2025-11-25");
    EXPECT_EQ(large.paneFill.alpha(), 0);
    EXPECT_EQ(large.monthTitle.font.size, 16);
    EXPECT_LE(large.gregorianDate->frame.bottom(), large.monthPane.bottom() + 0.01);

    const auto en = make(test::faceSnapshot("en", 3), true);
    EXPECT_EQ(str(en.title->text), "Calendar & reminders");
    EXPECT_GT(en.titleSymbol->frame.left(), en.title->frame.left());

    const auto medium = make(s, false);
    EXPECT_FALSE(medium.title || medium.titleSymbol || medium.gregorianDate);
    EXPECT_NEAR(medium.paneFill.alphaF(), 0.055, 0.005);
    EXPECT_EQ(medium.paneFill.rgb(), medium.colors.foreground.rgb());
    EXPECT_EQ(medium.monthTitle.font.size, 14);
    // In medium the reminders pane starts at the top and matches the month pane's width.
    EXPECT_EQ(medium.remindersPane.top(), 0);
    EXPECT_DOUBLE_EQ(medium.remindersPane.width(), medium.monthPane.width());
}

// noteColor maps five lower-case names to fixed colours; an empty name or any other spelling,
// "Teal" included, gives the accent passed in, so the lookup is case-sensitive.
TEST(NativeCalendarModel, NoteColours) {
    const QColor accent(1, 2, 3);
    const std::pair<const char*, const char*> table[] = {{"teal", "#2D9390"}, {"blue", "#5085CE"},
                                                          {"gold", "#BA9447"}, {"rose", "#BF728B"},
                                                          {"violet", "#9275C5"}, {"", "#010203"},
                                                          {"Teal", "#010203"}};
    for (const auto& [name, hex] : table)
        EXPECT_EQ(Colors::hex(NativeCalendarModel::noteColor(name, accent), Qt::black), hex) << name;
}
