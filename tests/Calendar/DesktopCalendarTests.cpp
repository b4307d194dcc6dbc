// The desktop calendar panel's content: its header in each language and drag setting, what a
// click opens, when the content is drawn again, and screenshots (fa and en, light and dark).

#include <algorithm>
#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Calendar/DesktopCalendarView.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {
namespace {

using Model = DesktopCalendarModel;

// Each case builds the model from preferences alone, and the boolean passed to make stays false
// throughout. The expected frames give a panel 650 by 390. In English the hide button sits at x
// 20, add at 48 (20 + 20 wide + 8 gap) and the title at 76. The title runs 554 wide to x 630,
// which leaves the 20-point padding on the right.
TEST(DesktopCalendarModel, HeaderInEachLanguageAndDragSetting) {
    struct Case {
        Language language;
        bool drag;
        const char* title;
        const char* hide;
        const char* add;
    };
    const Case cases[] = {
        {Language::english, true, "Quillaven Calendar", "Hide calendar widget", "Add reminder"},
        {Language::english, false, "Quillaven Calendar", "Hide calendar widget", "Add reminder"},
        {Language::persian, true, "تقویم Quillaven", "پنهان کردن ویجت تقویم", "افزودن یادآوری"},
        {Language::persian, false, "تقویم Quillaven", "پنهان کردن ویجت تقویم", "افزودن یادآوری"},
    };
    for (const auto& c : cases) {
        // Names the case by language code and drag setting, so a failure shows which of the four
        // rows broke.
        SCOPED_TRACE(std::string(c.language.code()) + (c.drag ? " drag" : " fixed"));
        Preferences p;
        p.language = c.language;
        p.dragEnabled = c.drag;
        const Model m = Model::make(p, false);
        EXPECT_EQ(m.title.text.toStdString(), c.title);
        EXPECT_EQ(m.hide.help.toStdString(), c.hide);
        EXPECT_EQ(m.add.help.toStdString(), c.add);
        EXPECT_EQ(m.hide.symbol, "xmark.circle.fill");
        EXPECT_EQ(m.add.symbol, "plus.circle.fill");
        EXPECT_EQ(m.dragEnabled, c.drag);

        // Hide first from the leading edge (right in Persian), then add, then the title with
        // its text at the trailing edge; all in one 20-point row 20 points in.
        const bool rtl = c.language.isPersian();
        EXPECT_EQ(m.rtl, rtl);
        // In Persian the row is mirrored: hide sits at 650 − 20 − 20 = 610, add at 610 − 8 − 20 =
        // 582, and the title fills from x 20 to 574.
        EXPECT_EQ(m.hide.frame, rtl ? QRectF(610, 20, 20, 20) : QRectF(20, 20, 20, 20));
        EXPECT_EQ(m.add.frame, rtl ? QRectF(582, 20, 20, 20) : QRectF(48, 20, 20, 20));
        EXPECT_EQ(m.title.frame, rtl ? QRectF(20, 20, 554, 20) : QRectF(76, 20, 554, 20));
        // Only the horizontal bits are compared, so any vertical alignment flag on the title does
        // not affect the check.
        EXPECT_EQ(m.title.alignment & Qt::AlignHorizontal_Mask, rtl ? Qt::AlignLeft : Qt::AlignRight);
        EXPECT_EQ(m.title.font.size, 11);
        EXPECT_TRUE(m.title.font.bold());
        // The face fills the rest inside the 20-point padding, 12 points below the header.
        EXPECT_EQ(m.face, QRectF(20, 52, 610, 318));
    }

    // Hit testing is checked on the English layout only, where hide is on the left.
    Preferences p;
    p.language = Language::english;
    const Model m = Model::make(p, false);
    const struct {
        QPointF point;
        Model::Part part;
    } points[] = {
        {{25, 30}, Model::Part::hide},  {{60, 30}, Model::Part::add},   {{400, 30}, Model::Part::title},
        {{300, 200}, Model::Part::face}, {{5, 5}, Model::Part::none},    {{325, 46}, Model::Part::none},
        {{645, 385}, Model::Part::none},
    };
    // Points land in the hide and add buttons, the title and the face. The rest miss every part:
    // (5,5) lies in the outer padding, y 46 lies in the 12-point gap between the header bottom
    // (40) and the face top (52), and (645,385) lies in the bottom-right padding.
    for (const auto& c : points) EXPECT_EQ(m.partAt(c.point), c.part) << c.point.x() << "," << c.point.y();
}

class DesktopCalendarViewTest : public ::testing::Test {
protected:
    // Every view test starts from a default appearance override. TearDown clears it and puts the
    // widget font back to Persian, so no language or look leaks into the next test.
    void SetUp() override { Appearance::setOverride(Appearance{}); }
    void TearDown() override {
        Appearance::setOverride(std::nullopt);
        WidgetFont::setLanguage(Language::persian);
    }

    // The day key of the harness clock's current instant, in the Iranian calendar's key format.
    std::string today() const { return IranianCalendar::key(h.clock->now()); }

    // Every note made here has minute 30, so an hour of 23 shows as 23:30.
    CalendarNote note(const std::string& id, const std::string& day, const std::string& title, int hour) const {
        CalendarNote n(id, day, title);
        n.hour = hour;
        n.minute = 30;
        return n;
    }

    // A store on the harness's clock (01:43 in Tehran) with two notes today and one in a
    // later day of the month.
    AppStore& store(Language language = Language::english, bool dragEnabled = true) {
        CalendarNotes notes;
        notes.items = {note("n1", today(), "Dentist", 9), note("n2", today(), "Call the bank", 23)};
        notes.items[1].color = "rose";
        // Five days are added on the Gregorian calendar, and the result is keyed as an Iranian
        // day, so n3 falls on a day other than today.
        const auto later = IranianCalendar::gregorian().addingDays(h.clock->now(), 5);
        notes.items.push_back(note("n3", IranianCalendar::key(later), "Rent", 10));
        notes.items[2].color = "teal";
        // The file is written before h.make, so the store built there reads these three notes.
        notes.save(h.appFolder() / "reminders-v1.json");
        Preferences p;
        p.language = language;
        p.prayerSound = false;
        p.dragEnabled = dragEnabled;
        // The widget font follows the store's language, and TearDown resets it to Persian.
        WidgetFont::setLanguage(language);
        return h.make(p);
    }

    // Hide, add and any opened link are recorded in `opened` by name or URL. openLink reports
    // success, so the view treats every link as opened.
    std::unique_ptr<DesktopCalendarView> view(AppStore& s) {
        DesktopCalendarView::Actions actions;
        actions.hide = [this] { opened.push_back("hide"); };
        actions.add = [this] { opened.push_back("add"); };
        actions.openLink = [this](const std::string& link) {
            opened.push_back(link);
            return true;
        };
        auto v = std::make_unique<DesktopCalendarView>(s, std::move(actions));
        v->show();
        // Events are processed after show so that layout and child geometry are settled before
        // tests query positions.
        QApplication::processEvents();
        return v;
    }

    StoreHarness h;
    std::vector<std::string> opened;
};

// Face part frames are relative to the face, so the face's top-left is added. For example, a day
// centred at (100, 50) in the face maps to (120, 102) in the view, since the face starts at (20,
// 52).
QPoint at(const DesktopCalendarView& v, const QRectF& faceFrame) {
    return (faceFrame.center() + v.model().face.topLeft()).toPoint();
}

// Presses at one point of the view and releases at another, on whatever lies under the press
// (as the window system would deliver it).
void pressAndRelease(DesktopCalendarView& v, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    // The child under the press point receives both events, and the points are shifted into its
    // coordinates. A release far from the press therefore still reaches the pressed widget, just
    // as an implicit mouse grab would deliver it.
    QWidget* under = v.childAt(from);
    QWidget* target = under ? under : &v;
    const QPoint offset = target->mapTo(&v, QPoint(0, 0));
    QTest::mousePress(target, button, {}, from - offset);
    QTest::mouseRelease(target, button, {}, to - offset);
}

TEST_F(DesktopCalendarViewTest, AClickOpensWhatLiesUnderIt) {
    auto& s = store();
    auto v = view(s);
    const NativeCalendarModel face = v->face();
    // Only the two notes of today become rows; n3 belongs to a later day.
    ASSERT_EQ(face.rows.size(), 2u);
    const auto other = std::find_if(face.days.begin(), face.days.end(), [](const auto& d) { return !d.today; });
    ASSERT_NE(other, face.days.end());
    const auto now = std::find_if(face.days.begin(), face.days.end(), [](const auto& d) { return d.today; });
    ASSERT_NE(now, face.days.end());

    struct Case {
        const char* name;
        QPoint press;
        QPoint release;
        Qt::MouseButton button;
        std::vector<std::string> opened;
    };
    const QPoint title = v->model().title.frame.center().toPoint();
    // Only a left press and release on the same link opens it. A drag from one day to another, a
    // right click and either title open nothing. The reminder case uses rows[1], the 23:30 "Call
    // the bank" note.
    const Case cases[] = {
        {"a day of the month", at(*v, other->frame), at(*v, other->frame), Qt::LeftButton,
         {NativeWidgetLinks::calendar(other->date)}},
        {"today", at(*v, now->frame), at(*v, now->frame), Qt::LeftButton, {"quillaven://calendar?date=" + today()}},
        {"a reminder of today", at(*v, face.rows[1].frame), at(*v, face.rows[1].frame), Qt::LeftButton,
         {"quillaven://note?id=" + face.rows[1].id}},
        {"the face's own title", at(*v, face.title->frame), at(*v, face.title->frame), Qt::LeftButton, {}},
        {"the header title", title, title, Qt::LeftButton, {}},
        {"pressed on one day, released on another", at(*v, other->frame), at(*v, now->frame), Qt::LeftButton, {}},
        {"the right button on a day", at(*v, other->frame), at(*v, other->frame), Qt::RightButton, {}},
        {"the hide button", v->model().hide.frame.center().toPoint(), v->model().hide.frame.center().toPoint(),
         Qt::LeftButton, {"hide"}},
        {"the add button", v->model().add.frame.center().toPoint(), v->model().add.frame.center().toPoint(),
         Qt::LeftButton, {"add"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so each case is checked against only what it opened.
        opened.clear();
        pressAndRelease(*v, c.press, c.release, c.button);
        EXPECT_EQ(opened, c.opened);
    }

    // What a screen reader reads for the face's links.
    ASSERT_NE(v->linkButtonAt(at(*v, face.rows[1].frame)), nullptr);
    // A reminder's accessible name joins its title and its time.
    EXPECT_EQ(v->linkButtonAt(at(*v, face.rows[1].frame))->accessibleName(), "Call the bank, 23:30");
    ASSERT_NE(v->linkButtonAt(at(*v, other->frame)), nullptr);
    EXPECT_EQ(v->linkButtonAt(at(*v, other->frame))->accessibleName(), other->accessibilityLabel());
    EXPECT_FALSE(other->accessibilityLabel().isEmpty());
    // The face's own title has no link button, which matches clicks on it opening nothing.
    EXPECT_EQ(v->linkButtonAt(at(*v, face.title->frame)), nullptr);
    EXPECT_EQ(v->hideButton()->toolTip(), "Hide calendar widget");
    EXPECT_EQ(v->addButton()->accessibleName(), "Add reminder");
}

TEST_F(DesktopCalendarViewTest, TheTitleDragsThePanelOnlyWhileDraggingIsOn) {
    for (bool drag : {true, false}) {
        SCOPED_TRACE(drag);
        auto& s = store(Language::english, drag);
        auto v = view(s);
        // The drag handle covers exactly the header title's frame in both settings.
        EXPECT_EQ(v->dragHandle()->geometry(), v->model().title.frame.toAlignedRect());
        EXPECT_EQ(v->dragHandle()->enabledForDrag(), drag);
        // With dragging off, the handle lets mouse events through, so childAt at the title centre
        // no longer finds it.
        EXPECT_EQ(v->dragHandle()->testAttribute(Qt::WA_TransparentForMouseEvents), !drag);
        EXPECT_EQ(v->childAt(v->model().title.frame.center().toPoint()) == v->dragHandle(), drag);
        // The buttons work either way.
        opened.clear();
        QTest::mouseClick(v->addButton(), Qt::LeftButton);
        EXPECT_EQ(opened, std::vector<std::string>{"add"});

        // The setting follows a save.
        Preferences p = s.preferences();
        p.dragEnabled = !drag;
        s.save(p);
        EXPECT_EQ(v->dragHandle()->enabledForDrag(), !drag);
    }
}

TEST_F(DesktopCalendarViewTest, DrawsAgainOnlyWhenWhatItShowsChanges) {
    auto& s = store();
    auto v = view(s);
    v->repaint();
    // renders counts actual drawings of the content; a repaint whose content is unchanged does not
    // add to it.
    ASSERT_EQ(v->renders(), 1);
    const Instant start = h.clock->now();
    const auto calendar = IranianCalendar::gregorian();
    // The next Tehran midnight after the start, used below to cross the day boundary.
    const Instant midnight = calendar.startOfDay(calendar.addingDays(calendar.startOfDay(start), 1));

    struct Step {
        const char* name;
        std::function<void()> change;
        int renders;  // added by the change
    };
    const Step steps[] = {
        {"a repaint with nothing new", [] {}, 0},
        {"seconds pass within the day",
         [&] {
             // Thirty one-unit ticks after the start stay within the same day, so the face's
             // content is unchanged.
             for (int i = 1; i <= 30; ++i) s.tick(start + i);
         },
         0},
        {"prices arrive", [&] { h.applyPrices({{"usd", 620000}}); }, 0},
        {"a note is deleted", [&] { s.deleteNote("n3"); }, 1},
        {"a note is deleted while the panel is hidden",
         [&] {
             // While hidden the view draws nothing for the deletion. The pending change is drawn
             // once when the panel is shown again in the next step.
             v->hide();
             s.deleteNote("n1");
         },
         0},
        {"the panel is shown again", [&] { v->show(); }, 1},
        {"the settings are saved",
         [&] {
             Preferences p = s.preferences();
             p.glassWidget = true;
             s.save(p);
         },
         1},
        {"the desktop turns dark",
         [&] {
             Appearance dark;
             dark.dark = true;
             Appearance::setOverride(dark);
             emit AppearanceMonitor::instance().changed();
         },
         1},
        {"Tehran midnight passes", [&] { s.tick(midnight + 0.5); }, 1},
        {"seconds pass in the new day", [&] { s.tick(midnight + 1.5); }, 0},
        {"the clock is set back a day", [&] { s.tick(start + 40); }, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = v->renders();
        step.change();
        // A repaint, event processing, then another repaint: deferred updates are flushed, and the
        // second repaint shows whether unchanged content is drawn again.
        v->repaint();
        QApplication::processEvents();
        v->repaint();
        EXPECT_EQ(v->renders() - before, step.renders);
    }
    // The face stands for the store's day once drawn again.
    EXPECT_TRUE(std::any_of(v->face().days.begin(), v->face().days.end(),
                            [&](const auto& d) { return d.today && IranianCalendar::key(d.date) == today(); }));
}

TEST_F(DesktopCalendarViewTest, UnreadableNotesShowTheFacesNotice) {
    // Writes a notes file that is not valid JSON before the store is built.
    PrivateFiles::write("{ damaged", h.appFolder() / "reminders-v1.json");
    Preferences p;
    p.language = Language::english;
    auto& s = h.make(p);
    auto v = view(s);
    ASSERT_TRUE(v->face().emptyText.has_value());
    EXPECT_EQ(v->face().emptyText->text.toStdString(), "Notes unavailable");
    EXPECT_TRUE(v->face().rows.empty());
}

TEST_F(DesktopCalendarViewTest, AThousandNotesOnADayShowTheFirstOnesAndAMoreLineToTheDay) {
    CalendarNotes notes;
    // A thousand notes on today, all at 20:30, each with a title containing markup.
    for (int i = 0; i < 1000; ++i)
        notes.items.push_back(note("m" + std::to_string(i), today(), "<b>Busy</b> " + std::to_string(i), 20));
    notes.save(h.appFolder() / "reminders-v1.json");
    Preferences p;
    p.language = Language::english;
    auto& s = h.make(p);
    auto v = view(s);
    const NativeCalendarModel& face = v->face();
    ASSERT_FALSE(face.rows.empty());
    EXPECT_LE(face.rows.size(), 5u);
    EXPECT_EQ(face.rows[0].title.text.toStdString(), "<b>Busy</b> 0");  // plain text, never markup
    ASSERT_TRUE(face.more.has_value());
    // The more line counts the notes left out, so five rows give "+995 more".
    EXPECT_EQ(face.more->text.toStdString(), "+" + std::to_string(1000 - face.rows.size()) + " more");
    const QPoint more = at(*v, face.more->frame);
    pressAndRelease(*v, more, more);
    // The more line opens the calendar on today, not a single note.
    EXPECT_EQ(opened, std::vector<std::string>{"quillaven://calendar?date=" + today()});
}

TEST_F(DesktopCalendarViewTest, Screenshots) {
    // The output folder comes from a build-time macro and is created if it is absent.
    const std::filesystem::path folder(QUILLAVEN_CALENDAR_SHOTS);
    std::filesystem::create_directories(folder);
    for (Language language : {Language::persian, Language::english}) {
        for (bool dark : {false, true}) {
            Appearance look;
            look.dark = dark;
            Appearance::setOverride(look);
            auto& s = store(language);
            auto v = view(s);
            // As in a panel on a compositing desktop: nothing behind the content.
            v->setAttribute(Qt::WA_TranslucentBackground);
            // Rendering at twice the size with device pixel ratio 2 means the pixelColor
            // coordinates below are device pixels, so y 200 is 100 points down.
            QImage image(v->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            // The panel is rendered with its children into an image that was first filled
            // transparent, so the alpha checks see only what the view itself paints.
            v->render(&image, {}, {}, QWidget::DrawChildren);
            const std::string tag = std::string(language.code()) + (dark ? "-dark" : "-light");
            EXPECT_TRUE(image.save(QString::fromStdString((folder / ("desktop-calendar-" + tag + ".png")).string())));
            // Clear outside the rounded corners, the background inside, the white border along the edge.
            EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
            EXPECT_EQ(image.pixelColor(image.width() / 2, 200).alpha(), 255);
            EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() / 2).alpha(), 255);
        }
    }
}

}  // namespace
}  // namespace qv::testsupport
