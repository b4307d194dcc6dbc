/*
 * Exercises the kit's capsule, card, segmented control and switch through their public API. It
 * checks sizes from font metrics, keyboard and mouse input in both layout directions, and signals
 * counted with QSignalSpy. It also probes pixels on ratio-2 captures made by the KitShots helpers.
 * Tests that change the interface language with test::useLanguage set it to Persian before they
 * end, because kit fonts follow that global setting. Each case builds a fresh widget, so no
 * selection or direction carries over. The Shots tests only write PNG files for every look and
 * assert nothing.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "KitShots.h"
#include "Support/WindowPaint.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Kit/Switch.h"

namespace qv {
namespace {

// Three titles, so valid indexes run from 0 to 2. The key and click tests below rely on index 2
// being the last segment.
QStringList ranges() { return {"24h", "7d", "30d"}; }

TEST(KitCapsule, SizeIsTheTextAndSymbolWithTheirPadding) {
    kit::Capsule capsule;
    capsule.setFont(kit::font(11));
    capsule.setText("Reminders active");
    const QFontMetricsF metrics(capsule.font());
    const QSize plain = capsule.sizeHint();
    // Expected size is the text advance plus 20 in width and the font height plus 12 in height,
    // each within one pixel for rounding. A text 100.4 wide therefore gives a hint of about 120.
    EXPECT_NEAR(plain.width(), metrics.horizontalAdvance("Reminders active") + 20, 1);
    EXPECT_NEAR(plain.height(), metrics.height() + 12, 1);
    capsule.setSymbol("bell");
    // The symbol must add more than 8 pixels of width, so it is counted in the hint. The
    // accessible name stays the text alone.
    EXPECT_GT(capsule.sizeHint().width(), plain.width() + 8);
    EXPECT_EQ(capsule.accessibleName(), "Reminders active");
}

TEST(KitCapsule, TheSymbolLeadsInBothDirections) {
    // Runs once left-to-right and once right-to-left. Dark stays false because only placement is
    // checked.
    for (const auto& look : {test::Look{Language::english, false}, test::Look{Language::persian, false}}) {
        test::useLanguage(look.language);
        kit::Capsule capsule;
        capsule.setFont(kit::font(11));
        capsule.setSymbol("bell");
        capsule.setTextColor(Qt::red);
        capsule.setText(QString(12, QChar(u' ')));  // no ink of its own: only the symbol draws
        test::dress(capsule, look);
        const QImage image = test::capture(capsule);
        const double half = capsule.width() / 2.0;
        const bool rtl = look.language.rightToLeft();
        // In right-to-left the leading half is the right half. For a capsule 100 wide, leading is
        // x 50..100 right-to-left and x 0..50 otherwise.
        const QRectF leading = rtl ? QRectF(half, 0, half, capsule.height()) : QRectF(0, 0, half, capsule.height());
        const QRectF trailing = rtl ? QRectF(0, 0, half, capsule.height()) : QRectF(half, 0, half, capsule.height());
        // Red within 60 per channel must show only in the leading half, so the symbol comes before
        // the text in reading order.
        EXPECT_TRUE(test::hasColor(image, leading, Qt::red, 60)) << look.tag();
        EXPECT_FALSE(test::hasColor(image, trailing, Qt::red, 60)) << look.tag();
    }
    // Leaves the faces in Persian, as shootAll does, so later tests start from the same language.
    test::useLanguage(Language::persian);
}

TEST(KitCard, FillsItsRoundedRectangleAndLeavesTheCornersClear) {
    kit::Card card(nullptr, 18);
    card.setFill(Qt::green);
    test::dress(card, {Language::english, false}, QSize(120, 80));
    const QImage image = test::capture(card);
    // The capture is at ratio 2, so device pixel (120, 80) of the 240x160 image is the card's
    // centre, inside the fill.
    EXPECT_EQ(image.pixelColor(120, 80), QColor(Qt::green));
    // Pixel (1, 1) lies outside the 18-radius rounded corner, so it must show the window fill and
    // not green.
    EXPECT_NE(image.pixelColor(1, 1), QColor(Qt::green));
}

TEST(KitCapsuleAndCard, Shots) {
    test::shootAll("cards", [](const test::Look& look) {
        auto card = std::make_unique<kit::Card>(nullptr, 20);
        card->setBorder(true);
        const Palette p = test::palette(look.dark);
        // The gradient runs from the accent at 10% opacity to the card colour, under a border. The
        // capsule sits at the leading edge and the stretch takes the remaining width.
        card->setGradient(Colors::withOpacity(p.accent, 0.10), p.card);
        auto* row = new QHBoxLayout(card.get());
        row->setContentsMargins(16, 16, 16, 16);
        auto* capsule = new kit::Capsule;
        capsule->setFont(kit::font(11));
        capsule->setSymbol("bell");
        capsule->setText(look.language.isPersian() ? QString::fromUtf8("یادآوری فعال") : QString("Reminders active"));
        row->addWidget(capsule);
        row->addStretch();
        return card;
    }, QSize(300, 70));
}

TEST(KitSegmentedControl, KeysMoveInReadingOrderAndStopAtTheEnds) {
    struct Case {
        Qt::LayoutDirection direction;
        int start;
        Qt::Key key;
        int expected;
    } const cases[] = {
        {Qt::LeftToRight, 0, Qt::Key_Right, 1}, {Qt::LeftToRight, 1, Qt::Key_Left, 0},
        {Qt::LeftToRight, 2, Qt::Key_Right, 2}, {Qt::LeftToRight, 0, Qt::Key_Left, 0},
        {Qt::RightToLeft, 0, Qt::Key_Left, 1},  {Qt::RightToLeft, 1, Qt::Key_Right, 0},
        {Qt::RightToLeft, 2, Qt::Key_Left, 2},  {Qt::LeftToRight, 1, Qt::Key_End, 2},
        {Qt::RightToLeft, 2, Qt::Key_Home, 0},
    };
    // Right-to-left flips the arrows: Left moves to the next index (0 to 1). Arrows stop at 0 and
    // 2 and do not wrap. Home and End jump to the first and last index in either direction.
    for (const auto& c : cases) {
        kit::SegmentedControl control;
        control.setSegments(ranges());
        control.setCurrentIndex(c.start);
        control.setLayoutDirection(c.direction);
        QTest::keyClick(&control, c.key);
        EXPECT_EQ(control.currentIndex(), c.expected) << c.direction << " " << c.start << " " << c.key;
    }
}

TEST(KitSegmentedControl, AClickSelectsTheSegmentUnderThePointerFirstAtTheRightInPersian) {
    for (auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        kit::SegmentedControl control;
        control.setSegments(ranges());
        control.setCurrentIndex(1);
        control.setLayoutDirection(direction);
        control.resize(300, 30);
        QSignalSpy changes(&control, &kit::SegmentedControl::currentChanged);
        // On a 300-wide control with three segments, x 290 falls in the rightmost segment. That is
        // index 2 left-to-right and index 0 right-to-left. Either one differs from the start index
        // 1, so exactly one change is expected.
        const QPoint nearRight(290, 15);
        QTest::mouseClick(&control, Qt::LeftButton, {}, nearRight);
        EXPECT_EQ(control.currentIndex(), direction == Qt::RightToLeft ? 0 : 2);
        QTest::mouseClick(&control, Qt::LeftButton, {}, nearRight);  // already selected: no signal
        EXPECT_EQ(changes.count(), 1);
    }
}

TEST(KitSegmentedControl, OutOfRangeIndexesAreIgnoredAndTheValueIsSpoken) {
    kit::SegmentedControl control;
    control.setSegments(ranges());
    EXPECT_EQ(control.currentIndex(), 0);
    // Indexes 7 and -1 lie outside 0..2 and leave the selection at 0.
    control.setCurrentIndex(7);
    control.setCurrentIndex(-1);
    EXPECT_EQ(control.currentIndex(), 0);
    control.setCurrentIndex(2);
    // The accessible description carries the selected title, here the third.
    EXPECT_EQ(control.accessibleDescription(), "30d");
    // Shrinking to one segment pulls index 2 back to 0. An empty list leaves no selection,
    // reported as -1.
    control.setSegments({"a"});
    EXPECT_EQ(control.currentIndex(), 0);
    control.setSegments({});
    EXPECT_EQ(control.currentIndex(), -1);
    // Strong focus means both Tab and clicks give the control focus, so it receives the keys
    // tested above.
    EXPECT_EQ(control.focusPolicy(), Qt::StrongFocus);
}

TEST(KitSegmentedControl, TheSelectedSegmentIsFilledWithTheAccent) {
    kit::SegmentedControl control;
    control.setSegments(ranges());
    control.setCurrentIndex(1);
    test::dress(control, {Language::persian, false}, QSize(300, 30));
    const QImage image = test::capture(control);
    const QColor accent = test::palette(false).accent;
    // Segment rectangles are in logical coordinates. Insetting by 4 keeps the probe clear of edges
    // and anti-aliasing. A tolerance of 8 demands the accent itself, which must appear in segment
    // 1 only.
    EXPECT_TRUE(test::hasColor(image, control.segmentRect(1).adjusted(4, 4, -4, -4), accent, 8));
    EXPECT_FALSE(test::hasColor(image, control.segmentRect(0).adjusted(4, 4, -4, -4), accent, 8));
}

// Segments share the width evenly when there is room; below that each keeps its own title
// whole, so a long title no longer makes the control four times its width.
TEST(KitSegmentedControl, ALongTitleKeepsTheControlNarrowAndEveryTitleWhole) {
    kit::SegmentedControl control;
    control.setFont(kit::font(14));
    const QStringList titles = {"QUILLAVEN (Recommended)", "Bonbast", "TALAIR", "TGJU"};
    control.setSegments(titles);
    const QFontMetricsF metrics(control.font());
    double sum = 0;
    double widest = 0;
    for (const QString& title : titles) {
        sum += metrics.horizontalAdvance(title);
        widest = std::max(widest, metrics.horizontalAdvance(title));
    }
    const int minimum = control.minimumSizeHint().width();
    // The minimum width must stay below the titles' sum plus 40 each. It must also stay below four
    // times the widest title, the width an even split would need.
    EXPECT_LT(minimum, sum + titles.size() * 40);
    EXPECT_LT(minimum, 4 * widest);
    EXPECT_GE(control.sizeHint().width(), minimum);
    for (auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        control.setLayoutDirection(direction);
        // At the minimum width, every segment still fits its full title, in both directions.
        control.resize(minimum, control.sizeHint().height());
        for (int i = 0; i < titles.size(); ++i)
            EXPECT_GE(control.segmentRect(i).width(), metrics.horizontalAdvance(titles[i])) << titles[i].toStdString();
        // Still in reading order, side by side.
        const int first = direction == Qt::RightToLeft ? 3 : 0;
        // The first segment in reading order (index 3 when right-to-left) starts 2 pixels in,
        // within half a pixel.
        EXPECT_NEAR(control.segmentRect(first).left(), 2, 0.5);
    }
}

TEST(KitSegmentedControl, PersianTitlesReadTheSameInAWindowAsAlone) {
    test::useLanguage(Language::persian);
    kit::SegmentedControl control;
    control.setFont(kit::font(13));
    control.setSegments({QString::fromUtf8("Quillaven (پیشنهادی)"), QString::fromUtf8("۲۴ ساعت…"), "TGJU"});
    control.setCurrentIndex(1);
    test::dress(control, {Language::persian, false}, QSize(420, 32));
    control.setAutoFillBackground(true);
    // The same control painted inside a window and painted on its own must give equal results.
    // Auto-fill is on, so both share one background.
    EXPECT_TRUE(test::paintedInWindow(control) == test::paintedAlone(control));
    // Sets Persian again on the way out, matching the language other tests expect.
    test::useLanguage(Language::persian);
}

TEST(KitSegmentedControl, Shots) {
    test::shootAll("segmented", [](const test::Look& look) {
        auto control = std::make_unique<kit::SegmentedControl>();
        control->setFont(kit::font(12));
        if (look.language.isPersian())
            control->setSegments({QString::fromUtf8("۲۴ ساعت"), QString::fromUtf8("۷ روز"), QString::fromUtf8("۳۰ روز")});
        else
            control->setSegments({"24 hours", "7 days", "30 days"});
        // Index 1 is selected, so each shot shows the accent fill between two plain segments.
        control->setCurrentIndex(1);
        return control;
    }, QSize(300, 32));
}

TEST(KitSwitch, SpaceAndClicksToggleAndTheKnobSitsAtTheTrailingEndWhenOn) {
    for (auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        kit::Switch toggle;
        toggle.setLayoutDirection(direction);
        toggle.resize(toggle.sizeHint());
        QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
        const double middle = toggle.width() / 2.0;
        // While the switch is off, the knob centre lies left of the middle only in left-to-right,
        // so the knob starts at the leading end.
        const bool offAtLeft = toggle.knobRect().center().x() < middle;
        EXPECT_EQ(offAtLeft, direction == Qt::LeftToRight);
        QTest::keyClick(&toggle, Qt::Key_Space);
        EXPECT_TRUE(toggle.isChecked());
        // After Space, the knob crosses to the trailing side of the middle.
        EXPECT_EQ(toggle.knobRect().center().x() > middle, direction == Qt::LeftToRight);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        EXPECT_FALSE(toggle.isChecked());
        // Space and the click each emitted toggled once.
        EXPECT_EQ(toggled.count(), 2);
        toggle.setEnabled(false);
        // A disabled switch ignores the click and stays off.
        QTest::mouseClick(&toggle, Qt::LeftButton);
        EXPECT_FALSE(toggle.isChecked());
    }
}

TEST(KitSwitch, Shots) {
    // Three switches side by side in every look: off, on, and on but disabled.
    test::shootAll("switch", [](const test::Look&) {
        auto row = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(row.get());
        auto* off = new kit::Switch;
        auto* on = new kit::Switch;
        on->setChecked(true);
        auto* disabled = new kit::Switch;
        disabled->setChecked(true);
        disabled->setEnabled(false);
        for (auto* s : {off, on, disabled}) layout->addWidget(s);
        return row;
    });
}

}  // namespace
}  // namespace qv
