/*
 * Tests the kit's style helpers: palette roles read back from widgets, the text colour chosen on
 * the accent, layout and text direction, the language-dependent faces, and the symbol set.
 * luminance and contrast compute sRGB relative luminance and the contrast ratio between two
 * colours. They are used to check that text on an accent stays readable. Fonts follow the global
 * language set by test::useLanguage, so the face test sets it before each font it builds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>

#include "KitShots.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Symbols.h"

namespace qv {
namespace {

TEST(KitStyle, PaletteRolesCarryThePaletteAndChildrenInheritThem) {
    const Palette p = test::palette(true);
    QWidget parent;
    auto* child = new QLabel(&parent);
    kit::applyPalette(parent, p);
    // The child existed before applyPalette ran, yet it reads every role from the parent, so the
    // palette reaches existing children.
    EXPECT_EQ(kit::accent(*child), p.accent);
    EXPECT_EQ(kit::foreground(*child), p.foreground);
    EXPECT_EQ(kit::secondary(*child), p.secondary);
    EXPECT_EQ(kit::card(*child), p.card);
    EXPECT_EQ(kit::border(*child), p.border);
    EXPECT_EQ(kit::negative(*child), p.negative);
    EXPECT_EQ(child->palette().color(QPalette::Window), p.background);
}

// Each channel is linearised and then weighted: below 0.04045 it is divided by 12.92, otherwise it
// follows the 2.4 power curve. White gives 1 and black gives 0.
double luminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    // Divides the lighter luminance plus 0.05 by the darker plus 0.05. White on black gives 1.05 /
    // 0.05 = 21, and equal colours give 1.
    return std::max(x, y) / std::min(x, y);
}

// Text on an accent fill (selected segments, prominent buttons) stays white where white reads,
// and turns dark on a pale custom accent.
TEST(KitStyle, TextOnTheAccentIsChosenByContrast) {
    struct Case {
        const char* accent;
        bool white;
    } const cases[] = {
        {"#3478F6", true}, {"#B7A4FF", false}, {"#74A4FF", false}, {"#FFD60A", false}, {"#1C1C1E", true}, {"#005F6E", true},
    };
    // Each accent picks white or dark highlighted text. Either way, the contrast with the accent
    // must be at least 3.
    for (const auto& c : cases) {
        Palette p = test::palette(false);
        p.accent = QColor(c.accent);
        const QColor text = kit::qtPalette(p).color(QPalette::HighlightedText);
        EXPECT_EQ(text == QColor(Qt::white), c.white) << c.accent;
        EXPECT_GE(contrast(text, p.accent), 3.0) << c.accent;
    }
}

TEST(KitStyle, ADirectionSetOnAChildSurvivesTheParentsChange) {
    EXPECT_EQ(kit::direction(Language::persian), Qt::RightToLeft);
    EXPECT_EQ(kit::direction(Language::english), Qt::LeftToRight);
    QWidget window;
    auto* inherits = new QWidget(&window);
    auto* amount = new QWidget(&window);
    auto* insideAmount = new QWidget(amount);
    // The child's direction is set before the window's, and the later right-to-left on the window
    // must not override it. insideAmount still inherits left-to-right from amount.
    kit::setDirection(*amount, Qt::LeftToRight);
    kit::setDirection(window, Qt::RightToLeft);
    EXPECT_EQ(inherits->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(amount->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(insideAmount->layoutDirection(), Qt::LeftToRight);
}

TEST(KitStyle, TextDirectionFollowsTheFirstStrongCharacter) {
    struct Case {
        const char* text;
        Qt::LayoutDirection direction;
    } const cases[] = {
        {"سلام world", Qt::RightToLeft},
        {"Hello دنیا", Qt::LeftToRight},
        {"123 سلام", Qt::RightToLeft},
        {"", Qt::LeftToRight},
        {"۱۲۳", Qt::LeftToRight},
    };
    // Digits, ASCII or Persian, are not strong characters. So 123 followed by Persian is
    // right-to-left, while Persian digits alone fall back to left-to-right, as the empty string
    // does.
    for (const auto& c : cases) EXPECT_EQ(kit::textDirection(QString::fromUtf8(c.text)), c.direction) << c.text;
}

// The language is switched before each font is built, since kit::font follows the language in
// effect when it is called.
TEST(KitStyle, FacesHaveFixedSizesAndFollowTheInterfaceLanguage) {
    test::useLanguage(Language::english);
    const QFont latin = kit::font(13, true);
    test::useLanguage(Language::persian);
    const QFont persian = kit::font(13, false);
    EXPECT_DOUBLE_EQ(latin.pointSizeF(), 13);
    EXPECT_DOUBLE_EQ(persian.pointSizeF(), 13);
    EXPECT_TRUE(latin.bold());
    // Both faces keep size 13, but the family differs by language. The English bold face is the
    // registered bold Latin family.
    EXPECT_NE(latin.family(), persian.family());
    EXPECT_EQ(latin.family().toStdString(), WidgetFont::registeredFamily(WidgetFont::Slot::latin, true));
}

TEST(KitSymbols, KnownSymbolsDrawInTheirColourAndUnknownOnesDrawNothing) {
    // Path-like names are not accepted as symbols.
    EXPECT_TRUE(kit::hasSymbol("bell.slash"));
    EXPECT_FALSE(kit::hasSymbol("no.such.symbol"));
    EXPECT_FALSE(kit::hasSymbol("../icons/bell"));
    const QImage bell = kit::symbolPixmap("bell", 24, Qt::red, 2).toImage();
    // Size 24 at ratio 2 yields a 48x48 image. The logical 24x24 probe area covers all of it.
    EXPECT_EQ(bell.size(), QSize(48, 48));
    EXPECT_TRUE(test::hasColor(bell, QRectF(0, 0, 24, 24), Qt::red, 10));
    const QImage none = kit::symbolPixmap("no.such.symbol", 24, Qt::red, 1).toImage();
    // An unknown name yields an image with no red in it.
    EXPECT_FALSE(test::hasColor(none, QRectF(0, 0, 24, 24), Qt::red, 10));
}

TEST(KitSymbols, Shots) {
    test::shootAll("symbols", [](const test::Look&) {
        auto row = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(row.get());
        for (const char* name : {"bell", "bell.slash", "checkmark.circle", "calendar.badge.plus", "trash", "link",
                                 "mappin.and.ellipse", "wifi.exclamationmark", "chart.xyaxis.line"})
            layout->addWidget(new kit::SymbolView(name, 22));
        return row;
    });
}

}  // namespace
}  // namespace qv
