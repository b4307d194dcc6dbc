#include <gtest/gtest.h>

#include "WidgetCore/NativeWidgetDesign.h"
#include "WidgetCore/NativeWidgetLayout.h"
#include "WidgetCore/Preferences.h"

using namespace qv;

TEST(NativeWidgetDesign, SystemThemeIsBuiltIn) {
    Preferences p;
    p.theme = "system";
    const auto dark = NativeWidgetDesign::theme(p, true);
    EXPECT_EQ(dark.background, "#17263A");
    EXPECT_EQ(dark.negative, "#F28B91");
    EXPECT_EQ(dark.nameEN, "macOS automatic");
    const auto light = NativeWidgetDesign::theme(p, false);
    EXPECT_EQ(light.background, "#FFFFFF");
    EXPECT_EQ(light.accent, "#3478F6");

    p.theme = "pearl";
    EXPECT_EQ(NativeWidgetDesign::theme(p, true).id, "pearl");
    p.theme = "retired";
    EXPECT_EQ(NativeWidgetDesign::theme(p, true).background, Theme::systemDark().background);

    EXPECT_EQ(NativeWidgetDesign::capacity(true), 4);
    EXPECT_EQ(NativeWidgetDesign::capacity(false), 6);
}

TEST(NativeWidgetLayout, GridClampsAndCentresTheLastOddCard) {
    NativeWidgetLayout nine(9, {300, 200}, 10);
    EXPECT_EQ(nine.count, 6);
    EXPECT_EQ(nine.columns(), 2);
    EXPECT_EQ(nine.rows(), 3);
    EXPECT_EQ(NativeWidgetLayout(0, {300, 200}, 10).count, 1);

    struct Case {
        int count, index;
        const char* language;
        CardBounds expected;
    };
    const Case cases[] = {
        {1, 0, "en", {0, 0, 300, 200}},         {1, 0, "fa", {0, 0, 300, 200}},
        {2, 0, "en", {0, 0, 145, 200}},         {2, 0, "fa", {155, 0, 145, 200}},
        {3, 2, "en", {77.5, 105, 145, 95}},     {3, 2, "fa", {77.5, 105, 145, 95}},
        {4, 3, "en", {155, 105, 145, 95}},      {4, 3, "fa", {0, 105, 145, 95}},
        {5, 4, "en", {77.5, 140, 145, 60}},     {6, 5, "fa", {0, 140, 145, 60}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativeWidgetLayout(c.count, {300, 200}, 10).card(c.index, c.language), c.expected)
            << c.count << "/" << c.index << " " << c.language;
    // No negative sizes when the gaps exceed the area.
    EXPECT_EQ(NativeWidgetLayout(6, {10, 10}, 20).card(1, "en"), (CardBounds{20, 0, 0, 0}));
}
