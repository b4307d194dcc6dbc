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
