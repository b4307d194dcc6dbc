// The live widget against a store on fake layers: clicks, menus, accessible names, and the
// promise that nothing repaints while nothing moves.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "Platform/Appearance.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Widget/RateCardView.h"
#include "Taldorix/Widget/WidgetParts.h"
#include "Taldorix/Widget/WidgetView.h"

namespace qv {
namespace {

using testsupport::StoreHarness;

// Collects what the view asks of its coordinator, in order. Share text goes to `copied` here,
// while "Copy price" writes to the store harness's own clipboard record.
struct Recorded {
    std::vector<std::string> calls;
    std::vector<QString> copied;
};

// Each action appends a label to `r`. The lambdas capture `r` by reference, so the Recorded object
// must outlive every view given these actions; in the fixture it is a member.
WidgetActions recording(Recorded& r) {
    WidgetActions a;
    a.history = [&r](const std::string& id) { r.calls.push_back("history " + id); };
    a.settings = [&r] { r.calls.push_back("settings"); };
    a.calendar = [&r] { r.calls.push_back("calendar"); };
    a.converter = [&r] { r.calls.push_back("converter"); };
    a.hide = [&r] { r.calls.push_back("hide"); };
    a.openUrl = [&r](const QUrl& url) { r.calls.push_back("open " + url.toString().toStdString()); };
    a.copyText = [&r](const QString& text) { r.copied.push_back(text); };
    return a;
}

class WidgetViewTest : public testing::Test {
protected:
    // Forces the light appearance and watches three priced assets. It then moves the clock 60 s
    // ahead so the highlights from the first prices have ended, and ticks once so the store
    // settles.
    void SetUp() override {
        Appearance light;
        Appearance::setOverride(light);
        Preferences p;
        p.language = Language::english;
        p.assets = {"usd-irt", "gold-18k", "tether"};
        h.make(p);
        h.applyPrices({{"usd-irt", 60000}, {"gold-18k", 4000000}, {"tether", 61000}});
        h.advance(60);  // the first frame's marks are long gone
        tick();
    }
    // Clears the appearance override so later tests start from the platform's appearance instead
    // of this fixture's.
    void TearDown() override { Appearance::setOverride(std::nullopt); }

    // Ticks of the store's 0.04 s clock over `seconds`, letting the views follow.
    void tick(double seconds = 0) {
        // Each step ticks the store at the current time, lets Qt deliver the resulting signals and
        // repaints, then advances the clock. tick(0) still runs one step, and tick(1) runs about
        // 26.
        for (double t = 0; t <= seconds; t += 0.04) {
            h.store().tick(h.clock->now());
            QApplication::processEvents();
            h.advance(0.04);
        }
        // A last pass delivers anything posted during the final step.
        QApplication::processEvents();
    }

    StoreHarness h;
    Recorded recorded;
};

TEST_F(WidgetViewTest, CardsCarryAccessibleNamesAndOpenTheirHistory) {
    WidgetView view(h.store(), recording(recorded));
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.model().cards.size(), 3u);
    RateCardView* card = view.card("gold-18k");
    ASSERT_NE(card, nullptr);
    // The accessible name combines asset name, grouped price and freshness word, and screen
    // readers get the same text through QAccessible.
    EXPECT_EQ(card->accessibleName().toStdString(), "18K Gold, 4,000,000, Fresh");
    EXPECT_EQ(card->objectName(), "rate-gold-18k");
    // What a screen reader is told, through Qt's accessibility interfaces.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name).toStdString(), "18K Gold, 4,000,000, Fresh");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
    // At least 11 children: three cards, six buttons (five tools plus settings), the header and
    // the footer.
    EXPECT_GE(face->childCount(), 3 + 6 + 2);  // cards, tools, header and footer
    EXPECT_EQ(view.accessibleName(), "Quillaven");
    // The status tooltip shows outside text as it is, never as markup.
    h.store().setStatus("<b>HTTP 503</b> · /prices");
    view.refresh();
    EXPECT_TRUE(view.toolTip().contains("&lt;b&gt;HTTP 503&lt;/b&gt;")) << view.toolTip().toStdString();

    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    // A click in the margin outside the rounded card is not the card's.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(1, 1));
    // Only the centre click reached the coordinator.
    EXPECT_EQ(recorded.calls, std::vector<std::string>{"history gold-18k"});
}

TEST_F(WidgetViewTest, ToolsAppearOnHoverAndReachTheCoordinator) {
    WidgetView view(h.store(), recording(recorded));
    view.show();
    QApplication::processEvents();
    QEvent leave(QEvent::Leave);  // the offscreen pointer rests on the new window
    // A Leave puts the face in its resting state, so the five tools start hidden.
    QApplication::sendEvent(&view, &leave);
    const auto& tools = view.tools();
    // The view has six buttons: the five model tools, then settings last, which stays visible at
    // rest.
    ASSERT_EQ(tools.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(tools[i]->isVisible());
    EXPECT_TRUE(tools[5]->isVisible());
    EXPECT_EQ(tools[5]->accessibleName(), "Settings");

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&view, &enter);
    for (QAbstractButton* tool : tools) {
        EXPECT_TRUE(tool->isVisible());
        // Clicking in order must give history for the first watched asset, the rates page,
        // calendar, converter, hide and settings.
        tool->click();
    }
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"history usd-irt", "open https://taldorix.ir/rates",
                                                        "calendar", "converter", "hide", "settings"}));
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(tools[0]->isVisible());

    // The footer's date button also routes to the calendar action.
    view.footer()->dateButton()->click();
    EXPECT_EQ(recorded.calls.back(), "calendar");
}

// Copy writes the grouped price to the store's clipboard. Share hands name, price and unit to
// copyText. History fires the history callback.
TEST_F(WidgetViewTest, ContextMenuCopiesAndSharesThePrice) {
    WidgetView view(h.store(), recording(recorded));
    view.show();
    QApplication::processEvents();
    RateCardView* card = view.card("usd-irt");
    std::unique_ptr<QMenu> menu(card->makeMenu(nullptr));
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Copy price");
    EXPECT_EQ(actions[1]->text(), "History & chart");
    EXPECT_EQ(actions[2]->text(), "Share price");
    actions[0]->trigger();
    EXPECT_EQ(h.copied, std::vector<std::string>{"60,000"});
    actions[2]->trigger();
    EXPECT_EQ(recorded.copied, std::vector<QString>{"US Dollar · 60,000 toman"});
    actions[1]->trigger();
    EXPECT_EQ(recorded.calls, std::vector<std::string>{"history usd-irt"});
}

// The view is built from a draft of compact density with another theme, and reports itself as not
// live. It shows its tools but disabled, records nothing from card, menu or date clicks, and its
// menu omits Share.
TEST_F(WidgetViewTest, APreviewShowsTheDraftAndTakesNoClicks) {
    Preferences draft = h.store().preferences();
    draft.compact = true;
    draft.theme = "midnight";
    WidgetView view(h.store(), recording(recorded), draft);
    view.show();
    QApplication::processEvents();
    EXPECT_FALSE(view.model().live);
    // In compact density: 52 for the header, 50 for each of three cards and 36 for the footer, 340
    // by 238.
    EXPECT_EQ(view.size(), QSize(340, 52 + 3 * 50 + 36));
    for (QAbstractButton* tool : view.tools()) {
        EXPECT_TRUE(tool->isVisible());
        EXPECT_FALSE(tool->isEnabled());
    }
    RateCardView* card = view.card("usd-irt");
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    std::unique_ptr<QMenu> menu(card->makeMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 2);  // no Share in a preview
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    view.footer()->dateButton()->click();
    EXPECT_TRUE(recorded.calls.empty());
}

// After settling, five seconds of ticks add no paint. A price move repaints more than five times
// in 0.6 s. The highlight is then held still, and once it ends, direction returns to 0 and
// painting stops again.
TEST_F(WidgetViewTest, NothingRepaintsAtRestAndAMoveRepaintsUntilItSettles) {
    WidgetView view(h.store(), recording(recorded));
    view.show();
    tick(1);
    const int rested = view.paintCount();
    ASSERT_GT(rested, 0);
    tick(5);
    EXPECT_EQ(view.paintCount(), rested) << "repainted at rest";

    h.applyPrices({{"usd-irt", 61000}});
    tick(0.6);
    const int moving = view.paintCount();
    EXPECT_GT(moving, rested + 5) << "the pulse and shake animate";
    // Direction 1 marks the rise from 60,000 to 61,000.
    EXPECT_EQ(view.model().cards[0].direction, 1);

    // Past the shake, the card holds its highlight colour without repainting...
    tick(3);
    const int held = view.paintCount();
    tick(5);
    EXPECT_EQ(view.paintCount(), held);
    // ...until the highlight fades out, after which all is still again.
    tick(25);
    EXPECT_EQ(view.model().cards[0].direction, 0);
    const int settled = view.paintCount();
    tick(5);
    EXPECT_EQ(view.paintCount(), settled);
}

// Over 15 ticks of 0.04 s after a move, the card neither scales nor shakes, yet the rise is still
// shown by colour.
TEST_F(WidgetViewTest, ReducedMotionNeitherShakesNorPulses) {
    Appearance reduced;
    reduced.reduceMotion = true;
    Appearance::setOverride(reduced);
    WidgetView view(h.store(), recording(recorded));
    view.show();
    h.applyPrices({{"usd-irt", 61000}});
    for (int i = 0; i < 15; ++i) {
        tick(0.04);
        EXPECT_EQ(view.model().cards[0].scale, 1);
        EXPECT_EQ(view.model().cards[0].motion, BadgeMotion::still);
    }
    EXPECT_EQ(view.model().cards[0].direction, 1);  // colours still show the move
}

// The footer model follows the updater's phase once events are processed. The date button is
// hidden while the busy face shows.
TEST_F(WidgetViewTest, TheFooterFollowsTheUpdater) {
    WidgetView view(h.store(), recording(recorded));
    view.show();
    QApplication::processEvents();
    EXPECT_FALSE(view.footer()->model().busy);
    h.updater->setPhase(UpdatePhase::checking);
    QApplication::processEvents();
    EXPECT_TRUE(view.footer()->model().busy);
    EXPECT_EQ(view.footer()->model().busyText, "Update · Checking…");
    EXPECT_FALSE(view.footer()->dateButton()->isVisible());
    h.updater->setPhase(UpdatePhase::current);
    QApplication::processEvents();
    EXPECT_FALSE(view.footer()->model().busy);
}

// A new watch list passed to setPreview rebuilds the cards and announces the new size. One
// standard card gives 360 by 56 + 102 + 38 = 196. Views of removed assets are gone, and an empty
// list leaves no cards.
TEST_F(WidgetViewTest, ChangingTheWatchListResizesTheFace) {
    WidgetView view(h.store(), recording(recorded));
    QSize announced;
    QObject::connect(&view, &WidgetView::sizeChanged, [&](QSize size) { announced = size; });
    Preferences p = h.store().preferences();
    p.assets = {"usd-irt"};
    view.setPreview(p);
    EXPECT_EQ(view.model().cards.size(), 1u);
    EXPECT_EQ(announced, QSize(360, 56 + 102 + 38));
    EXPECT_EQ(view.card("gold-18k"), nullptr);
    p.assets = {};
    view.setPreview(p);
    EXPECT_TRUE(view.model().cards.empty());
}

// For each motion setting, the compact target size is computed independently with
// WidgetModel::make. With full motion the view animates toward it; with reduced motion it jumps
// there at once.
TEST_F(WidgetViewTest, SwitchingToCompactEasesTheLayoutUnlessMotionIsReduced) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Appearance appearance;
        appearance.reduceMotion = reduced;
        Appearance::setOverride(appearance);
        Preferences p = h.store().preferences();
        WidgetView view(h.store(), recording(recorded), p);
        const QSizeF standard = view.model().size;
        p.compact = true;
        view.setPreview(p);
        const QSizeF compact = WidgetModel::make(WidgetInput::from(h.store(), p, false, {}, appearance)).size;
        ASSERT_NE(compact, standard);
        EXPECT_EQ(view.layoutMoving(), !reduced);
        if (reduced) {
            EXPECT_EQ(view.model().size, compact);
            continue;
        }
        // Mid-way frames lie between the two layouts, and it settles on the compact one.
        std::vector<double> heights{view.model().size.height()};
        // QTRY_VERIFY_WITH_TIMEOUT re-evaluates its expression while processing events. The comma
        // expression therefore records the height on every poll until the layout stops moving, for
        // up to 5 s.
        QTRY_VERIFY_WITH_TIMEOUT((heights.push_back(view.model().size.height()), !view.layoutMoving()), 5000);
        EXPECT_EQ(view.model().size, compact);
        EXPECT_EQ(view.size(), compact.toSize());
        for (std::size_t i = 1; i < heights.size(); ++i) {
            EXPECT_LE(std::min(heights[i - 1], heights[i]), std::max(standard.height(), compact.height()));
            // Each sampled height moves only toward the compact height, never back.
            EXPECT_TRUE(compact.height() < standard.height() ? heights[i] <= heights[i - 1] : heights[i] >= heights[i - 1]);
        }
    }
}

// between clamps progress: −1 gives `from`, and 3 gives `to`. At 0.5 every value is halfway: width
// 340, height 300, card height 68.
TEST(WidgetModelLayout, MidWayFramesEaseBetweenTheLayouts) {
    WidgetModel from, to;
    from.size = QSizeF(360, 400);
    to.size = QSizeF(320, 200);
    from.cardFrames = {QRectF(10, 50, 340, 92)};
    to.cardFrames = {QRectF(8, 46, 304, 44)};
    from.footerFrame = QRectF(28, 370, 304, 24);
    to.footerFrame = QRectF(28, 170, 264, 24);
    to.header.frame = QRectF(100, 6, 212, 34);
    to.header.iconFrame = QRectF(298, 16, 14, 14);
    struct Case {
        double progress;
        QSizeF size;
        double cardHeight;
    };
    // Eased: a quarter of the time covers less than a quarter of the way, half covers half.
    for (const Case& c : {Case{-1, {360, 400}, 92}, Case{0, {360, 400}, 92}, Case{0.5, {340, 300}, 68},
                          Case{1, {320, 200}, 44}, Case{3, {320, 200}, 44}}) {
        const WidgetModel m = WidgetModel::between(from, to, c.progress);
        EXPECT_EQ(m.size, c.size) << c.progress;
        EXPECT_DOUBLE_EQ(m.cardFrames[0].height(), c.cardHeight) << c.progress;
        // The header keeps to the right edge as the width changes.
        EXPECT_DOUBLE_EQ(to.size.width() - to.header.iconFrame.right(), m.size.width() - m.header.iconFrame.right());
        EXPECT_DOUBLE_EQ(m.header.frame.right(), m.size.width() - 8);
    }
    const double quarter = WidgetModel::between(from, to, 0.25).size.height();
    // A linear blend would give 400 − 0.25 × 200 = 350 at a quarter; the eased height must still
    // be above that.
    EXPECT_GT(quarter, 400 - 0.25 * 200);
}

}  // namespace
}  // namespace qv
