/*
 * Checks NativeWidgetDesign: "system" gives built-in dark or light colours by the flag, a known
 * theme id is used as is, and an unknown id falls back to the system dark theme. Capacity is 4
 * cards when the flag is true and 6 when false.
 */
#include <gtest/gtest.h>

#include "WidgetCore/NativeWidgetDesign.h"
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
