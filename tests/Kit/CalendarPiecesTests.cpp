/*
 * Tests calendar pieces: the reminder badge's state, symbol and text from a note's silent, sent
 * and repeat values; the fonts and layout of the badge and the empty state; the colour table
 * behind noteTint; and the geometry and pens of the star frieze and the arch. Geometry tests read
 * the points of the QPainterPath each piece builds, and the Shots tests render each piece through
 * test::shootAll in every look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "KitShots.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "Taldorix/Calendar/IranianOrnaments.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Calendar/NoteStatusBadge.h"
#include "Taldorix/Calendar/NoteTint.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Symbols.h"
#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

// Sets only the three fields the badge reads; everything else keeps CalendarNote's defaults.
CalendarNote note(bool silent, std::int64_t sent, std::int64_t repeatCount) {
    CalendarNote n;
    n.silent = silent;
    n.sent = sent;
    n.repeatCount = repeatCount;
    return n;
}

// Silent wins whatever the counts; otherwise sent below repeatCount is active and sent equal to it
// complete, e.g. 2 of 3 active and 3 of 3 complete.
TEST(NoteStatusBadge, SilenceWinsThenRemindersLeftThenComplete) {
    using S = NoteBadge::State;
    struct Case {
        bool silent;
        std::int64_t sent, repeat;
        S state;
        const char* symbol;
        const char* english;
        const char* persian;
    } const cases[] = {
        {true, 0, 3, S::off, "bell.slash", "Without reminders", "بدون یادآوری"},
        {true, 3, 3, S::off, "bell.slash", "Without reminders", "بدون یادآوری"},
        {false, 2, 3, S::active, "bell", "Reminders active", "یادآوری فعال"},
        {false, 0, 1, S::active, "bell", "Reminders active", "یادآوری فعال"},
        {false, 3, 3, S::complete, "checkmark.circle", "Reminders complete", "یادآوری\u200cها تمام شد"},
    };
    for (const auto& c : cases) {
        const CalendarNote n = note(c.silent, c.sent, c.repeat);
        const auto en = NoteBadge::of(n, Language::english);
        EXPECT_EQ(en.state, c.state);
        EXPECT_EQ(en.symbol, c.symbol);
        EXPECT_EQ(en.text, QString::fromUtf8(c.english));
        // A language without its own texts, German here, gets the English ones.
        EXPECT_EQ(NoteBadge::of(n, Language::fromCode("de")).text, QString::fromUtf8(c.english));
        EXPECT_EQ(NoteBadge::of(n, Language::fromCode("fa")).text, QString::fromUtf8(c.persian));
        EXPECT_TRUE(kit::hasSymbol(c.symbol));
    }
}

// The badge text follows the badge's own language, but its font follows the application language
// at construction and keeps it when the language changes later.
TEST(NoteStatusBadge, TheFaceFollowsTheApplicationLanguageNotTheBadges) {
    test::useLanguage(Language::persian);
    const NoteStatusBadge persianApp(note(false, 0, 2), Language::english);
    test::useLanguage(Language::english);
    const NoteStatusBadge englishApp(note(false, 0, 2), Language::english);
    test::useLanguage(Language::persian);
    EXPECT_EQ(persianApp.text(), "Reminders active");
    EXPECT_NE(persianApp.font().family(), englishApp.font().family());
    EXPECT_DOUBLE_EQ(persianApp.font().pointSizeF(), 11);
    EXPECT_EQ(persianApp.accessibleName(), "Reminders active");
}

TEST(NoteStatusBadge, Shots) {
    test::shootAll("note-badge", [](const test::Look& look) {
        auto box = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(box.get());
        for (const auto& n : {note(true, 0, 3), note(false, 1, 3), note(false, 3, 3)})
            column->addWidget(new NoteStatusBadge(n, look.language));
        return box;
    });
}

TEST(NativeEmptyState, StacksSymbolTitleAndDetailCentredAndWrapsALongDetail) {
    test::useLanguage(Language::english);
    QString detail;
    // Thirty repeats make the detail far wider than 360, so it must wrap over several lines.
    for (int i = 0; i < 30; ++i) detail += "Check your notes file; ";
    NativeEmptyState state("exclamationmark.triangle", "<b>Notes are unavailable</b>", detail);
    test::dress(state, {Language::english, false}, QSize(360, 600));
    test::useLanguage(Language::persian);
    EXPECT_EQ(state.title(), "<b>Notes are unavailable</b>");  // literal, never markup
    EXPECT_EQ(state.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_DOUBLE_EQ(state.titleLabel()->font().pointSizeF(), 17);
    EXPECT_TRUE(state.titleLabel()->font().bold());
    EXPECT_DOUBLE_EQ(state.detailLabel()->font().pointSizeF(), 12);
    EXPECT_EQ(state.detailLabel()->palette().color(QPalette::WindowText), test::palette(false).secondary);
    EXPECT_TRUE(state.detailLabel()->wordWrap());
    EXPECT_TRUE(state.detailLabel()->alignment().testFlag(Qt::AlignHCenter));
    // The detail keeps its whole height: several lines, none cut.
    const int line = QFontMetrics(state.detailLabel()->font()).lineSpacing();
    // At least four lines tall, so the wrapped detail is not cut to one line.
    EXPECT_GE(state.detailLabel()->height(), 4 * line);
    EXPECT_EQ(state.detail(), detail);
    // Top to bottom, 12 pt apart, inside 24 pt padding, the symbol centred; the block stays
    // together in the middle of a taller space.
    const QRect symbol = state.symbolView()->geometry();
    EXPECT_GE(symbol.top(), 24);
    EXPECT_NEAR(symbol.center().x(), state.width() / 2, 1);
    // The block's middle, between the symbol's top and the detail's bottom, lies within 2 of the
    // widget's middle.
    EXPECT_NEAR((symbol.top() + state.detailLabel()->geometry().bottom()) / 2.0, state.height() / 2.0, 2);
    // QRect::bottom is top + height - 1, so the + 1 leaves exactly 12 between the pieces.
    EXPECT_EQ(state.titleLabel()->geometry().top(), symbol.bottom() + 1 + 12);
    EXPECT_EQ(state.detailLabel()->geometry().top(), state.titleLabel()->geometry().bottom() + 1 + 12);
    EXPECT_EQ(state.accessibleName(), "<b>Notes are unavailable</b>");
    // The symbol has no accessible name; the state's name is its title.
    EXPECT_TRUE(state.symbolView()->accessibleName().isEmpty());
}

TEST(NativeEmptyState, Shots) {
    test::shootAll("empty-state", [](const test::Look& look) {
        const bool fa = look.language.isPersian();
        return std::make_unique<NativeEmptyState>(
            "calendar.badge.plus", fa ? QString::fromUtf8("روزی برای برنامه‌های شما") : QString("A day for your plans"),
            fa ? QString::fromUtf8("یک یادداشت یا یادآوری برای این روز اضافه کنید.")
               : QString("Add a note or reminder for this day."));
    }, QSize(320, 200));
}

// Only the five exact lowercase keys map to fixed colours; a capital, a trailing space, an empty
// or unknown key gets the palette's accent.
TEST(NoteTint, TheTableGivesFixedColoursAndEverythingElseTheAccent) {
    Preferences custom;
    custom.accent = "#123456";
    for (bool dark : {false, true}) {
        const Palette themed = test::palette(dark);
        // A palette from preferences with its own accent: fallbacks take that accent, #123456, not
        // the third argument.
        const Palette own(custom, dark, QColor("#3A7BD5"));
        struct Case {
            const char* key;
            const char* hex;  // nullptr: the palette's accent
        } const cases[] = {
            {"teal", "#2D9390"}, {"blue", "#5085CE"}, {"gold", "#BA9447"}, {"rose", "#BF728B"},
            {"violet", "#9275C5"}, {"Teal", nullptr}, {"", nullptr}, {"red", nullptr}, {"teal ", nullptr},
        };
        for (const auto& c : cases) {
            if (c.hex) {
                EXPECT_EQ(noteTint(c.key, themed), QColor(c.hex)) << c.key;
                EXPECT_EQ(noteTint(c.key, own), QColor(c.hex)) << c.key;
            } else {
                EXPECT_EQ(noteTint(c.key, themed), themed.accent) << c.key;
                EXPECT_EQ(noteTint(c.key, own), QColor("#123456")) << c.key;
            }
        }
    }
}

TEST(NoteTint, Shots) {
    test::shootAll("note-tints", [](const test::Look& look) {
        auto row = std::make_unique<kit::Card>(nullptr, 12);
        auto* layout = new QHBoxLayout(row.get());
        const Palette p = test::palette(look.dark);
        // One swatch for each colour key a note can carry.
        for (const auto& key : CalendarNote::colors) {
            auto* swatch = new kit::Card(nullptr, 9);
            swatch->setFill(noteTint(key, p));
            swatch->setFixedSize(28, 28);
            layout->addWidget(swatch);
        }
        return row;
    });
}

// Collects every element's point, curve controls included, in path order.
std::vector<QPointF> corners(const QPainterPath& path) {
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return points;
}

// Star centres lie at x = 10 + 28k and a star is drawn while its centre is below the width: 94
// gives 10, 38 and 66, and 100 adds 94.
TEST(IranianFrieze, StarsEvery28PointsFromTen) {
    struct Case {
        double width;
        int stars;
    } const cases[] = {{100, 4}, {94, 3}, {10, 0}, {5, 0}, {10.5, 1}, {38, 1}, {38.5, 2}};
    for (const auto& c : cases) {
        const QPainterPath path = IranianFriezePath::path(QRectF(0, 0, c.width, 30));
        // Each star: a move and 15 lines, then the closing line back to its start.
        int moves = 0;
        for (int i = 0; i < path.elementCount(); ++i) moves += path.elementAt(i).isMoveTo() ? 1 : 0;
        EXPECT_EQ(moves, c.stars) << c.width;
    }
}

TEST(IranianFrieze, EachStarAlternatesNineAndThreePointSixAroundItsCentre) {
    const QRectF rect(20, 100, 66, 40);  // centres at 30 and 58 (x), 120 (y)
    const auto points = corners(IranianFriezePath::path(rect));
    ASSERT_GE(points.size(), 32u);
    for (int star = 0; star < 2; ++star) {
        // Centres 10 in from the left edge and 28 apart, on the rect's middle line.
        const QPointF centre(20 + 10 + 28 * star, 120);
        for (int j = 0; j < 16; ++j) {
            const QPointF p = points[star * 17 + j];  // 16 corners and the closing element
            const double radius = std::hypot(p.x() - centre.x(), p.y() - centre.y());
            // Even corners are outer points at radius 9, odd ones inner at 3.6, giving eight
            // points.
            EXPECT_NEAR(radius, j % 2 == 0 ? 9 : 3.6, 1e-9) << star << " " << j;
            const double angle = std::atan2(p.y() - centre.y(), p.x() - centre.x());
            // Corner j sits at j times π/8, starting to the right; remainder wraps both angles
            // into [-π, π].
            const double expected = std::remainder(j * std::numbers::pi / 8, 2 * std::numbers::pi);
            // Comparing the difference modulo 2π keeps -π and π equal.
            EXPECT_NEAR(std::remainder(angle - expected, 2 * std::numbers::pi), 0, 1e-9);
        }
    }
    // The height only moves the middle line: the stars stay 18 across.
    const QRectF bounds = IranianFriezePath::path(QRectF(0, 0, 15, 200)).boundingRect();
    EXPECT_NEAR(bounds.height(), 18, 1e-9);
    EXPECT_NEAR(bounds.center().y(), 100, 1e-9);
}

TEST(IranianFrieze, StrokedWithAOnePointButtCapMiterPen) {
    const QPen pen = IranianFrieze::pen(Qt::red);
    EXPECT_EQ(pen.widthF(), 1);
    // FlatCap is Qt's butt cap.
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(pen.miterLimit(), 10);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
    EXPECT_EQ(pen.color(), QColor(Qt::red));
}

TEST(IranianArch, FollowsTheExampleAndKeepsItsFixedValues) {
    const QPainterPath path = IranianArch::path(QRectF(0, 0, 500, 50));
    const auto p = corners(path);
    // move, line, two quadratic curves (Qt keeps each as a cubic: two controls and the end), line
    ASSERT_EQ(p.size(), 9u);
    // A quadratic's control c becomes the cubic's first control start + 2/3 (c - start).
    const auto quadControl = [](QPointF start, QPointF first) { return start + 1.5 * (first - start); };
    // For a 500 by 50 rect: sides 8 in from each edge, shoulders at y 27.5, apex at the middle x
    // at y 3, controls at x 175 and 325.
    const std::vector<std::pair<QPointF, QPointF>> checks = {
        {p[0], {8, 50}},
        {p[1], {8, 27.5}},
        {quadControl(p[1], p[2]), {175, 20}},
        {p[4], {250, 3}},
        {quadControl(p[4], p[5]), {325, 20}},
        {p[7], {492, 27.5}},
        {p[8], {492, 50}},
    };
    for (std::size_t i = 0; i < checks.size(); ++i) {
        EXPECT_NEAR(checks[i].first.x(), checks[i].second.x(), 1e-9) << i;
        EXPECT_NEAR(checks[i].first.y(), checks[i].second.y(), 1e-9) << i;
    }
    // Whatever the height, the top stays at 3, the sides 8 in and the bottom on the rect's bottom.
    for (double height : {20.0, 50.0, 300.0}) {
        const QRectF bounds = IranianArch::path(QRectF(0, 0, 400, height)).boundingRect();
        EXPECT_NEAR(bounds.top(), 3, 1e-6) << height;
        EXPECT_NEAR(bounds.left(), 8, 1e-9);
        EXPECT_NEAR(bounds.right(), 392, 1e-9);
        EXPECT_NEAR(bounds.bottom(), height, 1e-9);
    }
}

TEST(CalendarOrnaments, Shots) {
    test::shootAll("ornaments", [](const test::Look& look) {
        auto box = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(box.get());
        const Palette p = test::palette(look.dark);
        auto* frieze = new IranianFrieze(p.accent);
        frieze->setFixedHeight(24);
        column->addWidget(frieze);
        auto* arch = new IranianArch;
        arch->setStroke(Colors::withOpacity(p.accent, 0.23), 1.5);
        arch->setFixedHeight(50);
        column->addWidget(arch);
        return box;
    }, QSize(500, 100));
}

// Renders both and checks pixels: the frieze inks only near its stars and the arch its apex and
// sides.
TEST(CalendarOrnaments, TheFriezeInksItsStarsAndTheArchItsApex) {
    QWidget box;
    auto* frieze = new IranianFrieze(Qt::red, &box);
    frieze->setGeometry(0, 0, 100, 30);
    auto* arch = new IranianArch(&box);
    arch->setStroke(Qt::blue, 1.5);
    arch->setGeometry(0, 30, 500, 50);
    test::dress(box, {Language::english, false}, QSize(500, 80));
    const QImage image = test::capture(box);
    // The first star's centre is (10, 15), so its right point at (19, 15) falls in this square.
    EXPECT_TRUE(test::hasColor(image, QRectF(16, 12, 6, 6), Qt::red, 90));  // first star's right point
    // The frieze is 100 wide, so nothing red lies beyond x 120.
    EXPECT_FALSE(test::hasColor(image, QRectF(120, 0, 300, 30), Qt::red, 90));
    EXPECT_TRUE(test::hasColor(image, QRectF(246, 30 + 1, 8, 4), Qt::blue, 90));  // apex at y = 3
    EXPECT_TRUE(test::hasColor(image, QRectF(6, 30 + 40, 4, 8), Qt::blue, 90));  // left side at x = 8
}

}  // namespace
}  // namespace qv
