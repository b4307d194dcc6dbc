/*
 * Tests NativeWidgetLayout, which clamps the card count to 1..6 and lays cards in two columns over
 * an area with a fixed gap. It mirrors the columns for Persian and centres an odd last card. In a
 * 300 x 200 area with gap 10, a column is (300 - 10) / 2 = 145 wide. Two rows are (200 - 10) / 2 =
 * 95 high, with row two at y 105. Three rows are (200 - 20) / 3 = 60 high, with row three at y
 * 140. A lone last card sits at x (300 - 145) / 2 = 77.5.
 */
#include <gtest/gtest.h>

#include "WidgetCore/NativeWidgetLayout.h"

using namespace qv;

TEST(NativeWidgetLayout, GridClampsAndCentresTheLastOddCard) {
    NativeWidgetLayout nine(9, {300, 200}, 10);
    EXPECT_EQ(nine.count, 6);
    EXPECT_EQ(nine.columns(), 2);
    EXPECT_EQ(nine.rows(), 3);
    EXPECT_EQ(NativeWidgetLayout(0, {300, 200}, 10).count, 1);

    struct Case {
        int count, index;
        Language language;
        CardBounds expected;
    };
    const Case cases[] = {
        {1, 0, Language::english, {0, 0, 300, 200}},         {1, 0, Language::persian, {0, 0, 300, 200}},
        {2, 0, Language::english, {0, 0, 145, 200}},         {2, 0, Language::persian, {155, 0, 145, 200}},
        {3, 2, Language::english, {77.5, 105, 145, 95}},     {3, 2, Language::persian, {77.5, 105, 145, 95}},
        {4, 3, Language::english, {155, 105, 145, 95}},      {4, 3, Language::persian, {0, 105, 145, 95}},
        {5, 4, Language::english, {77.5, 140, 145, 60}},     {6, 5, Language::persian, {0, 140, 145, 60}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativeWidgetLayout(c.count, {300, 200}, 10).card(c.index, c.language), c.expected)
            << c.count << "/" << c.index << " " << c.language.code();
    // No negative sizes when the gaps exceed the area.
    EXPECT_EQ(NativeWidgetLayout(6, {10, 10}, 20).card(1, Language::english), (CardBounds{20, 0, 0, 0}));
}
