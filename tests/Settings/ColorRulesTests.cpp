// Colour texts and the editor's hue, saturation and brightness, the placement number, the
// widget previews' frames and when the check button may start a check, as tables.

#include <gtest/gtest.h>

#include "Taldorix/Settings/ColorRules.h"
#include "WidgetCore/Preferences.h"

namespace qv::settings {
namespace {

// The table expects '#' signs around the digits to be ignored, short hex to be left-padded ("#12"
// gives "#000012"), and eight digits to yield their last six; bad characters, signs, spaces, empty
// text and very long text read as black.
TEST(ColorText, ReadsLikeTheHexInitialiser) {
    const struct {
        std::string text;
        const char* hex;
    } cases[] = {
        {"#3478F6", "#3478F6"}, {"3478f6", "#3478F6"},   {"##7667DC#", "#7667DC"}, {"#12", "#000012"},
        {"zzzzzz", "#000000"},  {"", "#000000"},          {"#FFFFFF00", "#FFFF00"}, {"#-12345", "#000000"},
        {"# 123456", "#000000"}, {std::string(10240, 'A'), "#000000"},
    };
    // Only the first 20 characters label a failure, so the 10240-character case stays readable.
    for (const auto& c : cases) EXPECT_EQ(hexOf(colorFromHex(c.text)), c.hex) << c.text.substr(0, 20);
}

// Converting to HSB and back must reproduce the text exactly, including near-extreme values such
// as #010203 and #FEFDFC.
TEST(ColorText, HsbRoundTripsKeepTheText) {
    for (const char* hex : {"#3478F6", "#7667DC", "#4FAF91", "#BE6489", "#B58349", "#17243B", "#F5F3EF", "#FF0000",
                            "#00FF00", "#0000FF", "#FFFFFF", "#000000", "#808080", "#010203", "#FEFDFC"})
        EXPECT_EQ(hexOf(hsbOf(colorFromHex(hex))), hex);
    // Greys and black have hue 0.
    for (const char* grey : {"#000000", "#808080", "#FFFFFF", "#F5F5F5"}) {
        // Greys carry no hue, so they must read as hue 0 and saturation 0.
        const Hsb c = hsbOf(colorFromHex(grey));
        EXPECT_EQ(c.hue, 0) << grey;
        EXPECT_EQ(c.saturation, 0) << grey;
    }
    // Hue is a fraction of a full turn, so green at 120 degrees is 1/3.
    EXPECT_NEAR(hsbOf(colorFromHex("#00FF00")).hue, 1.0 / 3, 1e-9);
}

// In a 300 by 150 area, x gives saturation and y gives brightness from 1 at the top to 0 at the
// bottom; (150, 75) at hue 0.5 gives s = b = 0.5, so RGB is (0.25, 0.5, 0.5), which is #408080;
// hue 1 reads like hue 0.
TEST(ColorEditor, AreaPointsWriteTheirColours) {
    const struct {
        double x, y, hue;
        const char* hex;
    } cases[] = {
        {0, 0, 0.66, "#FFFFFF"},     // top left: white whatever the hue
        {37, 150, 0.3, "#000000"},   // bottom edge: black
        {300, 150, 0.9, "#000000"},
        {300, 0, 0, "#FF0000"},      // top right: the pure hue
        {300, 0, 1, "#FF0000"},
        {900, -40, 0, "#FF0000"},    // outside: held at the nearest edge
        {-5, 500, 0.5, "#000000"},
        {150, 75, 0.5, "#408080"},
    };
    // Points outside the area are clamped to its edges.
    for (const auto& c : cases) EXPECT_EQ(hexOf(areaPoint(c.x, c.y, 300, 150, c.hue)), c.hex) << c.x << "," << c.y;
}

TEST(ColorEditor, SynchronizesFromValidTextOnly) {
    // Malformed text gives no value, empty text falls back to the second argument's colour, and
    // valid text gives its own HSB.
    EXPECT_EQ(synchronize("#12", "#FFFFFF"), std::nullopt);
    EXPECT_EQ(synchronize("zzzzzz", "#FFFFFF"), std::nullopt);
    EXPECT_EQ(synchronize("#FFFFFF00", "#FFFFFF"), std::nullopt);
    ASSERT_TRUE(synchronize("", "#FF0000"));
    EXPECT_EQ(hexOf(*synchronize("", "#FF0000")), "#FF0000");
    const Hsb black = *synchronize("#000000", "#FF0000");
    EXPECT_EQ(black, (Hsb{0, 0, 0}));
}

TEST(Appearance, ChoosingAThemeClearsTheCustomColours) {
    // Choosing a theme clears the custom colours even when that theme is already the current one.
    Preferences p;
    p.theme = "system";
    p.accent = "#123456";
    p.background = "#FFFFFF";
    chooseTheme(p, "system");
    EXPECT_EQ(p.theme, "system");
    EXPECT_EQ(p.accent, "");
    EXPECT_EQ(p.background, "");
    EXPECT_EQ(p.foreground, "");
}

// Off the desktop, topmost selects 0 or 1 and position is ignored; on the desktop, position
// selects 2 or 3 and topmost is ignored.
TEST(Appearance, PlacementMapsThreeFields) {
    const struct {
        bool desktop, topmost;
        std::string position;
        int selection;
    } reads[] = {
        {false, false, "top-right", 0}, {false, true, "top-right", 1},    {true, false, "top-right", 2},
        {true, false, "bottom-right", 3}, {true, true, "top-right", 2},   {true, true, "bottom-right", 3},
        {false, false, "bottom-right", 0},
    };
    for (const auto& c : reads) {
        Preferences p;
        p.desktop = c.desktop;
        p.topmost = c.topmost;
        p.desktopPosition = c.position;
        EXPECT_EQ(placement(p), c.selection) << c.desktop << c.topmost << c.position;
    }
    const struct {
        int selection;
        bool desktop, topmost;
        const char* position;
    } writes[] = {{0, false, false, "top-right"}, {1, false, true, "top-right"}, {2, true, false, "top-right"},
                  {3, true, false, "bottom-right"}};
    // Each write starts from desktop, topmost and bottom-right, so every field must be
    // overwritten, and reading back must return the same selection.
    for (const auto& c : writes) {
        Preferences p;
        p.desktop = true;
        p.topmost = true;
        p.desktopPosition = "bottom-right";
        setPlacement(p, c.selection);
        EXPECT_EQ(p.desktop, c.desktop) << c.selection;
        EXPECT_EQ(p.topmost, c.topmost) << c.selection;
        EXPECT_EQ(p.desktopPosition, c.position) << c.selection;
        EXPECT_EQ(placement(p), c.selection);
    }
}

TEST(WidgetPreviews, FramesByFamily) {
    // Medium keeps small's height, and large keeps medium's width.
    EXPECT_EQ(widgetPreviewFrame("small"), QSizeF(158, 158));
    EXPECT_EQ(widgetPreviewFrame("medium"), QSizeF(338, 158));
    EXPECT_EQ(widgetPreviewFrame("large"), QSizeF(338, 354));
}

TEST(Updates, CheckWaitsWhileACheckRuns) {
    const struct {
        UpdatePhase phase;
        bool enabled;
    } cases[] = {
        {UpdatePhase::idle, true},         {UpdatePhase::checking, false},   {UpdatePhase::downloading, false},
        {UpdatePhase::verifying, false},   {UpdatePhase::installing, false}, {UpdatePhase::unpublished, true},
        {UpdatePhase::rolledBack, true},   {UpdatePhase::error, true},       {UpdatePhase::current, true},
    };
    // The check button is disabled only while checking, downloading, verifying or installing.
    for (const auto& c : cases) EXPECT_EQ(checkEnabled(c.phase), c.enabled) << phaseName(c.phase);
}

}  // namespace
}  // namespace qv::settings
