/*
 * Tests the kit's floating windows in two ways: through the pure placePopover geometry, and as
 * live Popover, Sheet and Alert widgets under a running QApplication. Each live test builds a
 * parent window, opens the widget, drives it with QTest key clicks or button clicks, and then
 * checks visibility, modality, layout direction and the signal or callback that reports how the
 * widget closed. The shot lambdas hand test::shootAll a widget with Qt::Widget flags, so it is
 * drawn in place instead of as its own popup or dialog window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "KitShots.h"
#include "Taldorix/Kit/Alert.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/OutsideText.h"
#include "Taldorix/Kit/Popover.h"
#include "Taldorix/Kit/Sheet.h"

namespace qv {
namespace {

// Every case uses a 1000×800 screen and 300×200 content. The expected tops put the frame 2 px from
// the anchor: below gives 100 + 30 + 2 = 132, and above gives 500 − 2 − (200 + 8) = 290, which
// holds when arrowHeight is 8. Across, the frame is centred on the anchor (500 − 150 = 350) and
// then kept 4 px inside the screen. The left case clamps −130 to 4, and the right case clamps 830
// to 1000 − 4 − 300 = 696.
TEST(KitPopover, PlacementStaysOnScreenAndPointsAtTheAnchor) {
    const QRect screen(0, 0, 1000, 800);
    const QSize content(300, 200);
    struct Case {
        const char* what;
        QRect anchor;
        kit::PopoverEdge preferred;
        kit::PopoverEdge edge;
        QPoint topLeft;
    } const cases[] = {
        {"room below", {450, 100, 100, 30}, kit::PopoverEdge::below, kit::PopoverEdge::below, {350, 132}},
        {"room above", {450, 500, 100, 30}, kit::PopoverEdge::above, kit::PopoverEdge::above, {350, 290}},
        {"no room below flips", {450, 700, 100, 30}, kit::PopoverEdge::below, kit::PopoverEdge::above, {350, 490}},
        {"no room above flips", {450, 20, 100, 30}, kit::PopoverEdge::above, kit::PopoverEdge::below, {350, 52}},
        {"left edge", {0, 100, 40, 30}, kit::PopoverEdge::below, kit::PopoverEdge::below, {4, 132}},
        {"right edge", {960, 100, 40, 30}, kit::PopoverEdge::below, kit::PopoverEdge::below, {696, 132}},
    };
    for (const auto& c : cases) {
        const auto placed = kit::placePopover(c.anchor, content, screen, c.preferred);
        EXPECT_EQ(placed.edge, c.edge) << c.what;
        EXPECT_EQ(placed.frame.topLeft(), c.topLeft) << c.what;
        // The frame is the content plus the arrow strip, so its height grows by arrowHeight
        // whichever edge is chosen.
        EXPECT_EQ(placed.frame.size(), QSize(300, 200 + kit::Popover::arrowHeight)) << c.what;
        EXPECT_TRUE(screen.contains(placed.frame)) << c.what;
        // The arrow points at the anchor's centre unless that would put it in a corner.
        const int tip = placed.frame.left() + placed.arrowX;
        // arrowX is measured from the frame's left edge and stays between the corner radius and
        // the width minus the radius, so the arrow never sits on a rounded corner.
        EXPECT_GE(placed.arrowX, kit::Popover::radius) << c.what;
        EXPECT_LE(placed.arrowX, 300 - kit::Popover::radius) << c.what;
        // The anchors centred near 20 and 980 (the two edge cases) are skipped, because clamping
        // arrowX keeps the tip off their centre there. Elsewhere a 1 px tolerance covers the
        // rounding of the half width.
        if (c.anchor.center().x() > 30 && c.anchor.center().x() < 970) {
            EXPECT_NEAR(tip, c.anchor.left() + c.anchor.width() / 2, 1) << c.what;
        }
    }
}

// The button sits at (150, 40) in a 400×300 window, leaving room below. The popover must open on
// the below edge, start under the button's bottom and be centred on it within 2 px.
TEST(KitPopover, OpensUnderItsButtonAndClosesOnEscapeTellingTheOpener) {
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton("Add", &window);
    button->setGeometry(150, 40, 100, 30);
    window.show();
    QApplication::processEvents();

    auto* popover = new kit::Popover(&window);
    popover->setContent(new QLabel("content"));
    popover->setContentSize({200, 120});
    // Counts dismissed emissions so that Escape can be checked to report the close exactly once.
    QSignalSpy dismissed(popover, &kit::Popover::dismissed);
    popover->showFor(button);
    QApplication::processEvents();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::Popup));
    // The anchor is taken in global coordinates because a Qt::Popup is a top-level window, and its
    // geometry is in screen coordinates.
    const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_EQ(popover->edge(), kit::PopoverEdge::below);
    EXPECT_GT(popover->geometry().top(), anchor.bottom());
    EXPECT_NEAR(popover->geometry().center().x(), anchor.center().x(), 2);

    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(dismissed.count(), 1);
}

// Deleting the anchor while the popover is shown must hide the popover and clear its anchor
// pointer, so it neither floats alone nor keeps a dangling widget.
TEST(KitPopover, ClosesWhenItsAnchorGoesAway) {
    QWidget window;
    auto* button = new QPushButton("Add", &window);
    window.show();
    kit::Popover popover;
    popover.showFor(button);
    ASSERT_TRUE(popover.isVisible());
    delete button;
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(popover.anchor(), nullptr);
}

// The 98 px height is the 90 px content plus the arrow strip. Persian looks get a Persian label,
// so right-to-left text is covered too.
TEST(KitPopover, Shots) {
    test::shootAll("popover", [](const test::Look& look) {
        auto popover = std::make_unique<kit::Popover>();
        auto* label = new QLabel(look.language.isPersian() ? QString::fromUtf8("نرخی برای افزودن انتخاب کنید")
                                                           : QString("Choose a rate to add"));
        label->setFont(kit::font(13));
        popover->setContent(label);
        popover->setContentSize({240, 90});
        popover->setWindowFlags(Qt::Widget);  // drawn in place for the picture
        return popover;
    }, QSize(240, 98));
}

// The direction is set on the parent only, and the sheet is expected to pick it up. The sheet must
// be window-modal rather than application-modal, and Escape must report through finished with
// Rejected.
TEST(KitSheet, BlocksOnlyItsWindowFollowsItsDirectionAndEscapeCancels) {
    QWidget window;
    kit::setDirection(window, Qt::RightToLeft);
    window.show();
    auto* sheet = new kit::Sheet(&window);
    QSignalSpy finished(sheet, &QDialog::finished);
    sheet->present();
    QApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->layoutDirection(), Qt::RightToLeft);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);
}

// Builds a two-button spec whose final true is the flag the alert tests treat as destructive; only
// the message changes from test to test.
kit::AlertSpec deleteSpec(const QString& message) {
    return {"Delete note?", message, "Delete", "Cancel", true};
}

// In a destructive alert both Return and Escape land on Cancel, and the confirm button's text
// takes the palette's negative colour. A spec with an empty cancel text yields no cancel button
// and makes the confirm button the default.
TEST(KitAlert, ADestructiveAlertMarksItsButtonAndDefaultsToCancel) {
    QWidget window;
    kit::applyPalette(window, test::palette(false));
    kit::Alert alert(&window, deleteSpec("This cannot be undone."));
    EXPECT_EQ(alert.buttonRole(alert.confirmButton()), QMessageBox::DestructiveRole);
    EXPECT_EQ(alert.buttonRole(alert.cancelButton()), QMessageBox::RejectRole);
    EXPECT_EQ(alert.defaultButton(), alert.cancelButton());
    EXPECT_EQ(alert.escapeButton(), alert.cancelButton());
    EXPECT_EQ(alert.confirmButton()->palette().color(QPalette::ButtonText), test::palette(false).negative);
    EXPECT_EQ(alert.windowModality(), Qt::WindowModal);

    kit::Alert plain(&window, {"Saved", "Done.", "OK", {}, false});
    EXPECT_EQ(plain.buttonRole(plain.confirmButton()), QMessageBox::AcceptRole);
    EXPECT_EQ(plain.cancelButton(), nullptr);
    EXPECT_EQ(plain.defaultButton(), plain.confirmButton());
}

// Return counts as not confirmed because Cancel is the default button of a destructive alert.
TEST(KitAlert, OnlyTheConfirmButtonConfirms) {
    struct Case {
        const char* what;
        std::function<void(kit::Alert&)> act;
        bool confirmed;
    } const cases[] = {
        {"escape", [](kit::Alert& a) { QTest::keyClick(&a, Qt::Key_Escape); }, false},
        {"return hits cancel", [](kit::Alert& a) { QTest::keyClick(&a, Qt::Key_Return); }, false},
        {"cancel", [](kit::Alert& a) { a.cancelButton()->click(); }, false},
        {"confirm", [](kit::Alert& a) { a.confirmButton()->click(); }, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own window and alert, so one close cannot affect the next; the alert
        // is a child of the window and is destroyed with it at the end of the iteration.
        QWidget window;
        window.show();
        auto* alert = new kit::Alert(&window, deleteSpec("x"));
        std::optional<bool> heard;
        // The callback receives the outcome. heard stays empty if present never reports, and the
        // ASSERT below catches that.
        alert->present([&](bool confirmed) { heard = confirmed; });
        QApplication::processEvents();
        c.act(*alert);
        QApplication::processEvents();
        ASSERT_TRUE(heard.has_value()) << c.what;
        EXPECT_EQ(*heard, c.confirmed) << c.what;
    }
}

// The message mixes HTML, an ampersand and an escape character, then adds 100000 more characters.
// It must show as plain text, with the control character replaced by U+FFFD, cut to
// outsideTextLimit characters plus one ellipsis.
TEST(KitAlert, OutsideTextShowsLiterallyAndBounded) {
    const QString markup = "<b>bold</b> <img src='x'> & \x1b[31m";
    kit::Alert alert(nullptr, deleteSpec(markup + QString(100000, QChar(u'x'))));
    // QMessageBox gives its informative-text label this object name, which is how the label is
    // reached.
    auto* informative = alert.findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_TRUE(informative->text().startsWith("<b>bold</b> <img src='x'> & \ufffd[31m"));
    EXPECT_LE(informative->text().size(), kit::outsideTextLimit + 1);
    EXPECT_TRUE(informative->text().endsWith(QChar(u'\u2026')));
    EXPECT_EQ(alert.textFormat(), Qt::PlainText);
}

// The alert is built under a palette-styled window, then detached with setParent(nullptr).
// Detaching lets it survive the window's destruction when the lambda returns, and Qt::Widget makes
// it paint in place.
TEST(KitAlert, Shots) {
    test::shootAll("alert", [](const test::Look& look) {
        const bool fa = look.language.isPersian();
        auto window = std::make_unique<QWidget>();
        kit::applyPalette(*window, test::palette(look.dark));
        kit::AlertSpec spec{fa ? QString::fromUtf8("یادداشت حذف شود؟") : QString("Delete note?"),
                            fa ? QString::fromUtf8("«تماس با <b>علی</b>» برای همیشه حذف می‌شود.")
                               : QString("“Call <b>Ali</b>” will be deleted for good."),
                            fa ? QString::fromUtf8("حذف") : QString("Delete"),
                            fa ? QString::fromUtf8("انصراف") : QString("Cancel"), true};
        kit::setDirection(*window, kit::direction(look.language));
        auto alert = std::make_unique<kit::Alert>(window.get(), spec);
        alert->setParent(nullptr);
        alert->setWindowFlags(Qt::Widget);
        // Once the alert has no parent, the direction has to be set on the alert itself.
        alert->setLayoutDirection(kit::direction(look.language));
        // The confirm button is given the look's palette with the negative colour as its text
        // colour, applied directly.
        alert->confirmButton()->setPalette([&] {
            QPalette p = kit::qtPalette(test::palette(look.dark));
            p.setColor(QPalette::ButtonText, test::palette(look.dark).negative);
            return p;
        }());
        return alert;
    });
}

}  // namespace
}  // namespace qv
