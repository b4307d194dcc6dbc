#include <gtest/gtest.h>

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
    EXPECT_EQ(kit::accent(*child), p.accent);
    EXPECT_EQ(kit::foreground(*child), p.foreground);
    EXPECT_EQ(kit::secondary(*child), p.secondary);
    EXPECT_EQ(kit::card(*child), p.card);
    EXPECT_EQ(kit::border(*child), p.border);
    EXPECT_EQ(kit::negative(*child), p.negative);
    EXPECT_EQ(child->palette().color(QPalette::Window), p.background);
}

TEST(KitStyle, ADirectionSetOnAChildSurvivesTheParentsChange) {
    EXPECT_EQ(kit::direction(Language::persian), Qt::RightToLeft);
    EXPECT_EQ(kit::direction(Language::english), Qt::LeftToRight);
    QWidget window;
    auto* inherits = new QWidget(&window);
    auto* amount = new QWidget(&window);
    auto* insideAmount = new QWidget(amount);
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
    for (const auto& c : cases) EXPECT_EQ(kit::textDirection(QString::fromUtf8(c.text)), c.direction) << c.text;
}

TEST(KitStyle, FacesHaveFixedSizesAndFollowTheInterfaceLanguage) {
    test::useLanguage(Language::english);
    const QFont latin = kit::font(13, true);
    test::useLanguage(Language::persian);
    const QFont persian = kit::font(13, false);
    EXPECT_DOUBLE_EQ(latin.pointSizeF(), 13);
    EXPECT_DOUBLE_EQ(persian.pointSizeF(), 13);
    EXPECT_TRUE(latin.bold());
    EXPECT_NE(latin.family(), persian.family());
    EXPECT_EQ(latin.family().toStdString(), WidgetFont::registeredFamily(WidgetFont::Slot::latin, true));
}

TEST(KitSymbols, KnownSymbolsDrawInTheirColourAndUnknownOnesDrawNothing) {
    EXPECT_TRUE(kit::hasSymbol("bell.slash"));
    EXPECT_FALSE(kit::hasSymbol("no.such.symbol"));
    EXPECT_FALSE(kit::hasSymbol("../icons/bell"));
    const QImage bell = kit::symbolPixmap("bell", 24, Qt::red, 2).toImage();
    EXPECT_EQ(bell.size(), QSize(48, 48));
    EXPECT_TRUE(test::hasColor(bell, QRectF(0, 0, 24, 24), Qt::red, 10));
    const QImage none = kit::symbolPixmap("no.such.symbol", 24, Qt::red, 1).toImage();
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
