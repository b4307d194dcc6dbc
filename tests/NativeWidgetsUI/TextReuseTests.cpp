// Texts keep their measurements and shaped lines for reuse: each must still answer for the
// exact font, text and colour it is asked about, never for one met before.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "NativeWidgetsUI/Kit/FittedPriceLine.h"
#include "NativeWidgetsUI/Kit/NativeFont.h"
#include "NativeWidgetsUI/Kit/Text.h"

using namespace qv;
using FontFaces::Slot;

namespace {

// Each call measures with a new QFontMetricsF on a new 1x1 image. At 2835 dots per metre that is
// about 72 dpi (2835 * 0.0254 ≈ 72), so nothing kept by Text can affect the result.
double fresh(const QString& text, const QFont& font) {
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    return QFontMetricsF(font, &device).horizontalAdvance(text);
}

// The base text is measured first. Each case then changes one thing (weight, size, word spacing,
// face or text) and must get its own width.
TEST(TextReuse, EachFontAndTextIsMeasuredAsItIs) {
    NativeFont::registration();
    const QFont base = NativeFont::font(Slot::latin, 17.5, false);
    struct Case {
        const char* name;
        std::function<void(QFont&)> change;
        QString text;
    };
    const Case cases[] = {
        {"bold", [](QFont& f) { f.setWeight(QFont::Bold); }, "61,250 toman"},
        {"larger", [](QFont& f) { f.setPointSizeF(f.pointSizeF() + 1); }, "61,250 toman"},
        {"word spacing", [](QFont& f) { f.setWordSpacing(6); }, "61,250 toman"},
        {"other face", [](QFont& f) { f = NativeFont::font(Slot::yekan, f.pointSizeF(), false); }, "61,250 toman"},
        {"other text", [](QFont&) {}, "61,250 tomans"},
        {"Persian", [](QFont& f) { f = NativeFont::font(Slot::yekan, f.pointSizeF(), false); }, "۶۱٬۲۵۰ تومان"},
    };
    // Measuring the base first means a kept measurement is already there for any later lookup that
    // wrongly reuses it.
    const double first = Text::width("61,250 toman", base);
    EXPECT_DOUBLE_EQ(first, fresh("61,250 toman", base));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFont font = base;
        c.change(font);
        const double measured = Text::width(c.text, font);
        EXPECT_DOUBLE_EQ(measured, fresh(c.text, font));
        // Each change must move the width; otherwise a wrongly reused base width could pass
        // unnoticed.
        EXPECT_NE(measured, first);
        EXPECT_DOUBLE_EQ(Text::width(c.text, font), measured) << "asked again";
    }
    // After all the other lookups, the base still reads back its first width.
    EXPECT_DOUBLE_EQ(Text::width("61,250 toman", base), first);
}

// Fitted prices keep their widths by text, size, weight and face: each asked for is its own.
TEST(TextReuse, FittedPriceWidthsAreKeptPerTextSizeWeightAndFace) {
    NativeFont::registration();
    struct Case {
        QString text;
        double size;
        bool bold;
        Slot slot;
    };
    const Case cases[] = {
        {"61,250", 29, true, Slot::latin},   {"61,250", 29, false, Slot::latin},
        {"61,250", 28.75, true, Slot::latin}, {"61,250", 29, true, Slot::yekan},
        {"61,251", 29, true, Slot::latin},   {"۶۱٬۲۵۰", 29, true, Slot::arad},
    };
    // The second round asks for the same widths again, so kept values must match fresh ones too.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.size));
            // The expected value is the fresh advance rounded up plus one, e.g. 87.3 gives 89.
            const double expected = std::ceil(fresh(c.text, NativeFont::font(c.slot, c.size, c.bold))) + 1;
            EXPECT_DOUBLE_EQ(FittedPriceLine::textWidth(c.text, c.size, c.bold, c.slot), expected);
        }
}

// The same line drawn again in another colour, at another size or on another device shows
// that colour, size and resolution.
TEST(TextReuse, ALineDrawnAgainTakesItsNewColourSizeAndDevice) {
    NativeFont::registration();
    // The ratio scales the image's pixels; its logical size stays 240x60.
    auto draw = [](const QColor& color, double size, double ratio) {
        QImage image(QSize(240, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        Text::Style style;
        style.font = NativeFont::font(Slot::latin, size, true);
        style.color = color;
        QPainter painter(&image);
        Text::draw(painter, QRectF(4, 0, 232, 60), QStringLiteral("61,250"), style);
        return image;
    };
    // The darkest pixel's colour and the width of the ink.
    auto ink = [](const QImage& image) {
        // Darkest starts at white. Any pixel with lightness under 200 counts as ink for the width.
        QColor darkest = Qt::white;
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.lightness() < darkest.lightness()) darkest = c;
                if (c.lightness() < 200) left = std::min(left, x), right = std::max(right, x);
            }
        // Dividing by the device pixel ratio gives the width in logical units, so it compares
        // across ratios.
        return std::pair{darkest, double(right - left + 1) / image.devicePixelRatio()};
    };
    // Red and blue are drawn one after the other at the same size, so the second draw could reuse
    // a line shaped by the first.
    const auto [red, redWidth] = ink(draw(QColor(200, 0, 0), 24, 1));
    const auto [blue, blueWidth] = ink(draw(QColor(0, 0, 200), 24, 1));
    EXPECT_GT(red.red(), 150);
    EXPECT_LT(red.blue(), 50);
    EXPECT_GT(blue.blue(), 150);
    EXPECT_LT(blue.red(), 50);
    EXPECT_NEAR(blueWidth, redWidth, 1);
    const auto [larger, largerWidth] = ink(draw(QColor(0, 0, 200), 36, 1));
    // 36 / 24 = 1.5, so the ink should grow by that factor, within 3 units.
    EXPECT_NEAR(largerWidth, redWidth * 1.5, 3);
    const QImage sharp = draw(QColor(0, 0, 200), 24, 2);
    // At ratio 2 the 240-wide logical image has 480 pixels.
    EXPECT_EQ(sharp.width(), 480);
    // A sharper device must not change the logical ink width.
    EXPECT_NEAR(ink(sharp).second, redWidth, 1);
}

}  // namespace
