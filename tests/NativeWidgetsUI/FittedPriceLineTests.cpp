/*
 * Tests FittedPriceLine. priceSize shrinks a preferred font size to the largest quarter point at
 * which the measured text fits the available width, and never goes below 1. textWidth measures
 * with the real fonts, and layout places the price and its unit by the language's direction. The
 * second test changes the global WidgetFont language and family in the middle. The expectations
 * that omit a slot depend on the calls just before them, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NativeWidgetsUI/Kit/FittedPriceLine.h"
#include "Platform/WidgetFont.h"

using namespace qv;
using FontFaces::Slot;

TEST(FittedPriceLine, PriceSizeStepsDownInQuarterPoints) {
    // A text 5 points wide per point of size.
    const auto fiveWide = [](double size) { return 5 * size; };
    struct Case {
        double preferred, available, expected;
    };
    // 100 points give 100 * 29 / 145 = 20; 99 points give 19.8, rounded down to the quarter 19.75;
    // tiny or negative widths end at the floor of 1.
    const Case cases[] = {
        {29, 200, 29},    // fits: the preferred size
        {29, 145, 29},    // exactly fits
        {29, 100, 20},    // proportional: 100 * 29 / 145 = 20
        {29, 99, 19.75},  // rounded down to a quarter
        {14, 3, 1},       // never below 1
        {14, -40, 1},     // the width is taken as at least 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedPriceLine::priceSize(c.preferred, c.available, fiveWide), c.expected)
            << c.preferred << " in " << c.available;

    // A measurement that rounds up (as textWidth does) still ends on a quarter that fits.
    const auto rounded = [](double size) { return std::ceil(7.3 * size) + 1; };
    const double size = FittedPriceLine::priceSize(29, 150, rounded);
    EXPECT_LE(rounded(size), 150);
    EXPECT_EQ(std::fmod(size * 4, 1.0), 0.0);
    EXPECT_GT(rounded(size + 0.25), 150) << "the largest quarter that fits";
}

TEST(FittedPriceLine, RealFontsShrinkThePriceButNeverTheUnit) {
    const QString price = QStringLiteral("1,234,567,890.25");
    // Empty text measures 0 whatever the size.
    EXPECT_EQ(FittedPriceLine::textWidth("", 29, true, Slot::latin), 0);
    const double wide = FittedPriceLine::textWidth(price, 29, true, Slot::latin);
    EXPECT_EQ(std::fmod(wide, 1.0), 0.0) << "whole points";
    EXPECT_GT(wide, FittedPriceLine::textWidth(price, 29, false, Slot::latin)) << "bold is wider";

    // The long price must shrink below 29 to fit 120 points in each of the three slots, landing on
    // a quarter point that really fits.
    for (Slot slot : {Slot::latin, Slot::yekan, Slot::arad}) {
        const double size = FittedPriceLine::priceSize(price, 29, 120, slot);
        EXPECT_LT(size, 29);
        EXPECT_EQ(std::fmod(size * 4, 1.0), 0.0);
        EXPECT_LE(FittedPriceLine::textWidth(price, size, true, slot), 120);
    }
    // A short price that already fits keeps the preferred size.
    EXPECT_EQ(FittedPriceLine::priceSize("12", 29, 300, Slot::latin), 29);
    // Without a face given, the application's current one measures.
    WidgetFont::setLanguage(Language::english);
    EXPECT_EQ(FittedPriceLine::currentSlot(), Slot::latin);
    EXPECT_EQ(FittedPriceLine::textWidth(price, 29, true), FittedPriceLine::textWidth(price, 29, true, Slot::latin));
    WidgetFont::setLanguage(Language::persian);
    // In Persian the family chooses the slot: arad here, yekan below.
    WidgetFont::setFamily("arad");
    EXPECT_EQ(FittedPriceLine::currentSlot(), Slot::arad);
    EXPECT_EQ(FittedPriceLine::priceSize(price, 29, 120), FittedPriceLine::priceSize(price, 29, 120, Slot::arad));
    WidgetFont::setFamily("yekan");
    EXPECT_EQ(FittedPriceLine::currentSlot(), Slot::yekan);
    // An explicit slot is used as given, whatever the current language and family.
    EXPECT_EQ(FittedPriceLine::priceSize("12", 14, 300, Slot::latin), 14);

    FittedPriceLine line{price, QStringLiteral("toman"), false, Language::english, Qt::black, Qt::gray, Slot::latin};
    const QRectF rect(10, 0, 160, 44);
    const auto en = line.layout(rect);
    EXPECT_EQ(en.priceFrame.left(), rect.left()) << "English: price at the left edge";
    // The unit follows the price after a 3 point gap and is measured at 10 points, not bold.
    EXPECT_DOUBLE_EQ(en.unitFrame.left(), en.priceFrame.right() + 3);
    EXPECT_EQ(en.unitFrame.width(), FittedPriceLine::textWidth("toman", 10, false, Slot::latin));
    EXPECT_LE(en.unitFrame.right(), rect.right());

    // The same line is switched to Persian in place; the rect stays the same.
    line.language = Language::persian;
    line.slot = Slot::yekan;
    line.unit = QStringLiteral("تومان");
    const auto fa = line.layout(rect);
    EXPECT_DOUBLE_EQ(fa.priceFrame.right(), rect.right()) << "Persian: price at the right edge";
    // In Persian the order is mirrored: the unit ends 3 points before the price's left edge.
    EXPECT_DOUBLE_EQ(fa.unitFrame.right(), fa.priceFrame.left() - 3);

    // Without a unit there is no gap and the price may use the whole width.
    line.unit.clear();
    EXPECT_EQ(line.gap(), 0);
    // With the unit gone, the price is fitted to the full 160 point width.
    EXPECT_EQ(line.layout(rect).priceFont, FittedPriceLine::priceSize(price, 29, 160, Slot::yekan));
}
