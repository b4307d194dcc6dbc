#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QImage>
#include <QPainter>

#include "NativeWidgetsUI/Kit/NativeFont.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Platform/WidgetFont.h"

using namespace qv;
using FontFaces::Slot;

namespace {

// The horizontal extent of what `draw` inks on a white image, left of x 300.
double inkSpan(const std::function<void(QPainter&)>& draw) {
    QImage image(600, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        draw(painter);
    }
    int first = -1, last = -1;
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// Fonts of the windows (registered families, default hinting) and of the faces, each at a size
// no other measurement in the process uses, so the first text measured in it is the test's.
struct FontCase {
    const char* name;
    QFont font;
};

std::vector<FontCase> fonts() {
    NativeFont::registration();
    WidgetFont::setLanguage(Language::persian);
    const QFont windowPersian = WidgetFont::font(31.25, true);
    WidgetFont::setLanguage(Language::english);
    const QFont windowLatin = WidgetFont::font(29.75, false);
    WidgetFont::setLanguage(Language::persian);
    return {{"window Vazirmatn", windowPersian},
            {"window Manrope", windowLatin},
            {"face price", NativeFont::priceFont(27.25)},
            {"face Persian", NativeFont::font(Slot::yekan, 25.75, false)}};
}

}  // namespace

// Equal-width digits take one cell each, whatever the font and whatever was set in it before
// (a dash or a currency code, with no digits at all).
TEST(TabularText, EveryDigitAdvancesByOneCellAfterATextWithoutDigits) {
    for (const auto& f : fonts()) {
        for (const QString& before : {QStringLiteral("—"), QStringLiteral("USD"), QString()}) {
            for (const QString& digits : {QStringLiteral("1111"), QStringLiteral("۱۱۱۱"), QStringLiteral("1,111")}) {
                SCOPED_TRACE(std::string(f.name) + " after \"" + before.toStdString() + "\": " + digits.toStdString());
                QFont font = f.font;
                font.setPointSizeF(font.pointSizeF() + (before.isEmpty() ? 0 : before.size() * 0.125));
                if (!before.isEmpty()) Text::width(before, font, true);
                const QFontMetricsF metrics = Text::metrics(font);
                const QChar one = digits[0];
                const double cells = Text::width(digits, font, true);
                EXPECT_GE(cells, metrics.horizontalAdvance(digits) - 0.01) << "a cell is the widest digit";
                EXPECT_DOUBLE_EQ(cells, Text::width(QString(digits).replace(one, QChar(char16_t(one.unicode() + 7))), font, true))
                    << "8s as wide as 1s";

                Text::Style style;
                style.font = font;
                style.color = Qt::black;
                style.tabularDigits = true;
                const double span = inkSpan([&](QPainter& painter) {
                    if (!before.isEmpty()) Text::draw(painter, QRectF(300, 0, 300, 80), before, style);
                    Text::draw(painter, QRectF(4, 0, 290, 80), digits, style);
                });
                EXPECT_GT(span, 3 * metrics.horizontalAdvance(one)) << "four glyphs side by side, not on top of each other";
            }
        }
    }
}
