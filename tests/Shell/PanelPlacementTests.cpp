/*
 * Tests how panel frames are computed, stored and turned into window hints, plus the conversion
 * between y-down Qt rectangles and y-up CardBounds. Widget frames depend on desktop or floating
 * mode, saved origins under mode-specific keys, and the list of screens. Saved origins are pulled
 * back onto a screen or dropped when they lie off every screen. Calendar frames default to a spot
 * left of the widget's corner on their home screen. Dragged origins are saved only while dragging
 * is enabled, and forget clears only the position keys.
 */
#include <QRect>

#include <gtest/gtest.h>

#include "Platform/UserDefaults.h"
#include "Taldorix/Shell/PanelPlacement.h"
#include "Taldorix/Shell/ScreenSpace.h"
#include "WidgetCore/MacDesign.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

const CardBounds primary{0, 0, 1440, 875};  // y up
// Sits directly right of primary, so x from 1440 to 2720 in y-up space.
const CardBounds secondary{1440, 0, 1280, 800};

Preferences prefs(bool desktop, const std::string& position = "top-right") {
    Preferences p;
    p.desktop = desktop;
    p.desktopPosition = position;
    return p;
}

// The widget's size depends only on the asset count and compact flag, so each case's expected
// frame uses the same width and height.
WidgetSize sizeOf(const Preferences& p) { return MacDesign::size(static_cast<int>(p.assets.size()), p.compact); }

struct WidgetCase {
    const char* name;
    Preferences p;
    std::vector<std::pair<const char*, UserDefaults::Value>> saved;
    std::vector<CardBounds> screens;
    // Expected origin; a negative value means "right/top corner minus size minus 20".
    double x;
    double y;
};

TEST(PanelPlacementTest, WidgetFrameFollowsModeSavedPositionAndScreens) {
    const Preferences desktopTop = prefs(true);
    const WidgetSize size = sizeOf(desktopTop);
    // Default corner origin with a 20-point margin. For example, right is 1440 minus 20 minus the
    // widget width, and top is 875 minus 20 minus the height in y-up space.
    const double right = 1440 - 20 - size.width;
    const double top = 875 - 20 - size.height;
    const std::vector<WidgetCase> cases = {
        {"first launch, desktop mode, bottom-right", prefs(true, "bottom-right"), {}, {primary}, right, 20},
        {"first launch, desktop mode, top-right", desktopTop, {}, {primary}, right, top},
        {"desktop mode, a saved origin wins over the corner", prefs(true, "bottom-right"),
         {{"widget-desktop-x", 100.0}, {"widget-desktop-y", 200.0}}, {primary}, 100, 200},
        {"desktop mode ignores the other mode's origin", desktopTop, {{"widget-x", 100.0}, {"widget-y", 200.0}},
         {primary}, right, top},
        {"floating, nothing saved: top-right", prefs(false, "bottom-right"), {}, {primary}, right, top},
        {"floating, saved origin", prefs(false), {{"widget-x", 300.0}, {"widget-y", 50.0}}, {primary}, 300, 50},
        {"partly off its screen: pulled back inside", prefs(false), {{"widget-x", 1400.0}, {"widget-y", -30.0}},
         {primary}, 1440 - size.width, 0},
        {"off every screen: the default placement", desktopTop,
         {{"widget-desktop-x", 5000.0}, {"widget-desktop-y", 5000.0}}, {primary}, right, top},
        {"not a number: the default placement", desktopTop,
         {{"widget-desktop-x", std::string("left")}, {"widget-desktop-y", 10.0}}, {primary}, right, top},
        {"y not a number: the default placement", prefs(false),
         {{"widget-x", 100.0}, {"widget-y", true}}, {primary}, right, top},
        {"y missing reads 0", prefs(false), {{"widget-x", 100.0}}, {primary}, 100, 0},
        {"on the second screen it stays there", prefs(false), {{"widget-x", 1500.0}, {"widget-y", 100.0}},
         {primary, secondary}, 1500, 100},
    };
    for (const auto& c : cases) {
        MemoryDefaults defaults;
        // Writes each saved value through the setter matching its variant alternative. A string or
        // bool lets the cases check that non-number origins fall back to the default corner.
        for (const auto& [key, value] : c.saved) {
            if (auto* d = std::get_if<double>(&value)) defaults.setDouble(key, *d);
            if (auto* s = std::get_if<std::string>(&value)) defaults.setString(key, *s);
            if (auto* b = std::get_if<bool>(&value)) defaults.setBool(key, *b);
        }
        const auto frame = PanelPlacement::widgetFrame(c.p, defaults, c.screens);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ(*frame, (CardBounds{c.x, c.y, size.width, size.height})) << c.name;
    }
}

TEST(PanelPlacementTest, NoScreenLeavesThePanelsWhereTheyAre) {
    MemoryDefaults defaults;
    EXPECT_FALSE(PanelPlacement::widgetFrame(prefs(true), defaults, {}));
    EXPECT_FALSE(PanelPlacement::calendarFrame(defaults, primary, {}));
}

TEST(PanelPlacementTest, CalendarDefaultLeavesRoomForTheWidget) {
    struct Case {
        CardBounds home;
        double x;
    };
    // The expected x values fit the right edge minus 1050: 1440 minus 1050 gives 390, and 2720
    // minus 1050 gives 1670. On the 1000-wide screen that would be -50, and 16 is expected
    // instead.
    for (const Case& c : {Case{{0, 0, 1440, 875}, 390}, Case{{0, 0, 1000, 700}, 16}, Case{{1440, 0, 1280, 800}, 1670}}) {
        MemoryDefaults defaults;
        const auto frame = PanelPlacement::calendarFrame(defaults, c.home, {primary, secondary, c.home});
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->x, c.x) << c.home.width;
        // Its top sits 16 below the screen top in y-up space. On primary that gives y = 875 - 16 -
        // 390 = 469, the value the next test writes as 875 - 406.
        EXPECT_EQ(frame->maxY(), c.home.maxY() - 16) << c.home.width;
        EXPECT_EQ(frame->width, 650);
        EXPECT_EQ(frame->height, 390);
    }
}

TEST(PanelPlacementTest, CalendarSavedOriginWinsUnlessOffEveryScreen) {
    MemoryDefaults defaults;
    defaults.setDouble("calendar-widget-x", 40);
    defaults.setDouble("calendar-widget-y", 60);
    EXPECT_EQ(PanelPlacement::calendarFrame(defaults, primary, {primary}), (CardBounds{40, 60, 650, 390}));
    defaults.setDouble("calendar-widget-x", -4000);
    // An x of -4000 lies off every screen, so the whole saved origin is dropped, including the
    // valid y of 60.
    EXPECT_EQ(PanelPlacement::calendarFrame(defaults, primary, {primary}), (CardBounds{390, 875 - 406, 650, 390}));
}

TEST(PanelPlacementTest, LevelsAndDesktopsFollowThePreferences) {
    using Layer = WindowHintSet::Layer;
    struct Case {
        bool desktop, topmost, allSpaces;
        Layer layer;
    };
    // Desktop mode gives the below layer whatever topmost says. Floating mode gives above only
    // when topmost is set. The sticky flag follows allSpaces in all four cases.
    for (const Case& c : {Case{true, false, true, Layer::below}, Case{true, true, false, Layer::below},
                          Case{false, true, true, Layer::above}, Case{false, false, false, Layer::normal}}) {
        Preferences p;
        p.desktop = c.desktop;
        p.topmost = c.topmost;
        p.allSpaces = c.allSpaces;
        const WindowHintSet h = PanelPlacement::hints(p);
        EXPECT_EQ(h.layer, c.layer);
        EXPECT_EQ(h.sticky, c.allSpaces);
        EXPECT_TRUE(h.skipTaskbar);
        EXPECT_TRUE(h.skipPager);
    }
}

TEST(PanelPlacementTest, DraggedOriginsAreSavedUnderTheCurrentModeOnlyWhileDraggingIsOn) {
    MemoryDefaults defaults;
    const CardBounds frame{120, 340, 300, 200};
    // Desktop-mode widget drags go to the widget-desktop keys, floating ones to the widget keys,
    // and calendar drags to the calendar-widget keys regardless of mode.
    PanelPlacement::saveDragged(PanelKind::widget, prefs(true), defaults, frame);
    PanelPlacement::saveDragged(PanelKind::widget, prefs(false), defaults, {5, 6, 300, 200});
    PanelPlacement::saveDragged(PanelKind::calendar, prefs(true), defaults, {7, 8, 650, 390});
    EXPECT_EQ(defaults.getDouble("widget-desktop-x"), 120);
    EXPECT_EQ(defaults.getDouble("widget-desktop-y"), 340);
    EXPECT_EQ(defaults.getDouble("widget-x"), 5);
    EXPECT_EQ(defaults.getDouble("widget-y"), 6);
    EXPECT_EQ(defaults.getDouble("calendar-widget-x"), 7);
    EXPECT_EQ(defaults.getDouble("calendar-widget-y"), 8);

    Preferences locked = prefs(true);
    locked.dragEnabled = false;
    // With dragging disabled, neither save writes anything, so the earlier values remain.
    PanelPlacement::saveDragged(PanelKind::widget, locked, defaults, {1, 1, 300, 200});
    PanelPlacement::saveDragged(PanelKind::calendar, locked, defaults, {1, 1, 650, 390});
    EXPECT_EQ(defaults.getDouble("widget-desktop-x"), 120);
    EXPECT_EQ(defaults.getDouble("calendar-widget-x"), 7);

    defaults.setBool("calendar-widget-visible", true);
    // Only the position keys are cleared. The calendar visibility flag survives as the single
    // remaining value.
    PanelPlacement::forget(defaults);
    EXPECT_EQ(defaults.values().size(), 1u);
    EXPECT_TRUE(defaults.contains("calendar-widget-visible"));
}

TEST(ScreenSpaceTest, FramesTurnBetweenYDownAndYUpAroundThePrimaryBottom) {
    const ScreenSpace space(800);
    const QRect down(10, 20, 100, 50);
    // The y-up y is the primary height minus the top minus the height: 800 - 20 - 50 = 730.
    EXPECT_EQ(space.up(down), (CardBounds{10, 730, 100, 50}));
    EXPECT_EQ(space.down(space.up(down)), down);
    EXPECT_EQ(space.down({0, 0, 1280, 800}), QRect(0, 0, 1280, 800));
    // A y-up frame whose bottom is at 800 starts 100 above the primary's top edge, so its y-down y
    // is 800 - 800 - 100 = -100.
    EXPECT_EQ(space.down({1280, 800, 100, 100}), QRect(1280, -100, 100, 100));  // above the primary
}

}  // namespace
}  // namespace qv
