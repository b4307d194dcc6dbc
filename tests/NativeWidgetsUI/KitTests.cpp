/*
 * Tests the widget kit: Appearance built from desktop portal settings and from an override word
 * list, glass or opaque widget backgrounds, the artwork image cache, bundled symbol icons, the
 * asset badge's glow geometry and the live desktop query. The override test sets a process-wide
 * override and clears it at its end, so the tests after it see the desktop again.
 */
#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "Platform/Appearance.h"
#include "NativeWidgetsUI/Kit/ArtworkImages.h"
#include "NativeWidgetsUI/Kit/AssetBadge.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/NativeWidgetBackground.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "NativeWidgetsUI/Kit/WidgetColors.h"
#include "WidgetCore/Preferences.h"

using namespace qv;

// The settings are grouped by portal namespace, then key. Per the table, color-scheme 1 is dark
// while 0 and 2 are light; a QDBusVariant-wrapped value is unwrapped; reduced-motion 1 or
// enable-animations false reduce motion; contrast 1 or GNOME high-contrast reduce transparency;
// values of the wrong type are ignored.
TEST(Appearance, PortalSettingsMapToTheThreeSwitches) {
    using S = Appearance::PortalSettings;
    const QString fd = "org.freedesktop.appearance", gnome = "org.gnome.desktop.interface",
                  a11y = "org.gnome.desktop.a11y.interface";
    struct Case {
        const char* name;
        S settings;
        bool dark, reduceMotion, reduceTransparency;
    };
    const Case cases[] = {
        {"no portal", {}, false, false, false},
        {"prefers dark", {{fd, {{"color-scheme", 1u}}}}, true, false, false},
        {"prefers light", {{fd, {{"color-scheme", 2u}}}}, false, false, false},
        {"no preference", {{fd, {{"color-scheme", 0u}}}}, false, false, false},
        {"wrapped value", {{fd, {{"color-scheme", QVariant::fromValue(QDBusVariant(1u))}}}}, true, false, false},
        {"reduced motion", {{fd, {{"reduced-motion", 1u}}}}, false, true, false},
        {"animations off", {{gnome, {{"enable-animations", false}}}}, false, true, false},
        {"animations on", {{gnome, {{"enable-animations", true}}}}, false, false, false},
        {"high contrast", {{fd, {{"contrast", 1u}}}}, false, false, true},
        {"gnome high contrast", {{a11y, {{"high-contrast", true}}}}, false, false, true},
        {"wrong types", {{fd, {{"color-scheme", "dark"}}}, {gnome, {{"enable-animations", 0u}}}}, false, false, false},
    };
    for (const auto& c : cases) {
        // Every case passes true as the second argument; the accent check below passes false, and
        // then translucent() must be false.
        const Appearance a = Appearance::fromPortal(c.settings, true);
        EXPECT_EQ(a.dark, c.dark) << c.name;
        EXPECT_EQ(a.reduceMotion, c.reduceMotion) << c.name;
        EXPECT_EQ(a.reduceTransparency, c.reduceTransparency) << c.name;
    }
    // The accent is a list of three components from 0 to 1: 1.0, 0.5 and 0.0 become FF, 80 and 00.
    const Appearance accent =
        Appearance::fromPortal({{fd, {{"accent-color", QVariantList{1.0, 0.5, 0.0}}}}}, false);
    ASSERT_TRUE(accent.accent);
    EXPECT_EQ(Colors::hex(*accent.accent, Qt::black), "#FF8000");
    EXPECT_FALSE(accent.translucent()) << "no compositor: opaque";
    // A component outside 0 to 1 gives no accent at all.
    EXPECT_FALSE(Appearance::fromPortal({{fd, {{"accent-color", QVariantList{2.0, 0.5, 0.0}}}}}, true).accent);
}

TEST(Appearance, TestOverrideWords) {
    // An empty override string yields no Appearance.
    EXPECT_FALSE(Appearance::fromOverride(""));
    // Words are comma separated, spaces around them are tolerated, accent takes a #RRGGBB value,
    // and an unknown word such as bogus is skipped without failing the parse.
    const auto a = Appearance::fromOverride("dark, reduce-motion,no-compositor,accent=#102030,bogus");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->dark);
    EXPECT_TRUE(a->reduceMotion);
    EXPECT_FALSE(a->reduceTransparency);
    EXPECT_FALSE(a->compositing);
    EXPECT_EQ(a->accent, QColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(Appearance::fromOverride("light,reduce-transparency")->reduceTransparency);

    // The override is process-wide: current() returns it, and a Palette built from default
    // preferences takes its accent.
    Appearance::setOverride(*a);
    EXPECT_EQ(Appearance::current(), *a);
    Preferences system;
    EXPECT_EQ(Palette(system, true).accent, QColor(0x10, 0x20, 0x30)) << "the desktop accent";
    // Clearing the override keeps it from leaking into later tests.
    Appearance::setOverride(std::nullopt);
}

// Glass needs glassWidget in the preferences, reduceTransparency off and compositing on; each case
// turns off one condition.
TEST(NativeWidgetBackground, GlassOnlyWhereSomethingCanShowThrough) {
    Preferences p;
    p.glassWidget = true;
    const WidgetColors colors(p, false);
    struct Case {
        const char* name;
        Appearance appearance;
        bool glass;
    };
    Appearance plain, reduced, noCompositor;
    reduced.reduceTransparency = true;
    noCompositor.compositing = false;
    for (const Case& c : {Case{"glass", plain, true}, Case{"reduce transparency", reduced, false},
                          Case{"no compositor", noCompositor, false}}) {
        const NativeWidgetBackground background(p, c.appearance);
        EXPECT_EQ(background.glass, c.glass) << c.name;
        // Glass gradients are 0.18 alpha at the top and 0.12 at the bottom; without glass every
        // colour is opaque.
        EXPECT_NEAR(background.top.alphaF(), c.glass ? 0.18 : 1.0, 0.005) << c.name;
        EXPECT_NEAR(background.bottom.alphaF(), c.glass ? 0.12 : 1.0, 0.005) << c.name;
        EXPECT_EQ(background.fill.alpha() == 255, !c.glass) << c.name;
    }
    p.glassWidget = false;
    const NativeWidgetBackground opaque(p, plain);
    // Without glass the background takes the fill and the end colour from WidgetColors.
    EXPECT_EQ(opaque.fill, colors.background);
    EXPECT_EQ(Colors::blended(opaque.bottom, opaque.bottom, 0), colors.backgroundEnd);
}

// A failed load returns a null image every time and is not cached, so a later attempt can still
// succeed.
TEST(ArtworkImages, LoadsOnceAndNeverKeepsAFailure) {
    EXPECT_TRUE(ArtworkImages::image("no-such-artwork").isNull());
    EXPECT_TRUE(ArtworkImages::image("no-such-artwork").isNull());
    EXPECT_FALSE(ArtworkImages::cached("no-such-artwork"));

    const QImage first = ArtworkImages::image("flag-us");
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(ArtworkImages::cached("flag-us"));
    // An equal cacheKey means the second call returned the same kept image data, not a new load.
    EXPECT_EQ(ArtworkImages::image("flag-us").cacheKey(), first.cacheKey()) << "the kept image";
}

TEST(SymbolImages, BundleIconsByNameOnly) {
    EXPECT_TRUE(SymbolImages::exists("checkmark.circle"));
    EXPECT_TRUE(SymbolImages::exists("circle.grid.2x2"));
    EXPECT_FALSE(SymbolImages::exists("no.such.symbol"));
    // A path-like name is rejected even though the other names contain dots.
    EXPECT_FALSE(SymbolImages::exists("../catalog"));

    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The icon is tinted: every pixel over half alpha must have no red and no green, and more than
    // 20 such pixels must be drawn.
    SymbolImages::paint(painter, QRectF(0, 0, 20, 20), "checkmark.circle", 18, QColor(0, 0, 255));
    painter.end();
    int blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const QRgb px = image.pixel(x, y);
            if (qAlpha(px) > 128) {
                ++blue;
                EXPECT_EQ(qRed(px) + qGreen(px), 0);
            }
        }
    EXPECT_GT(blue, 20) << "drawn in the colour asked for";
}

TEST(AssetBadge, RestAndFullGlow) {
    Preferences p;
    const Palette palette(p, false, Qt::blue);
    // A still badge has no glow, scale 1, an identity transform and a 0.1 alpha tile.
    const AssetBadge still("usd-irt", palette, BadgeMotion::still);
    EXPECT_FALSE(still.glowing());
    EXPECT_EQ(still.scale(), 1);
    EXPECT_TRUE(still.transform(QRectF(0, 0, 30, 30)).isIdentity());
    EXPECT_NEAR(still.tileFill().alphaF(), 0.1, 0.005);

    // With this motion the frame centre (25, 25) maps to (27, 24), an offset of (2, -1); scale
    // 1.07 and 6 degrees of rotation leave the centre where the offset puts it.
    const AssetBadge lit("usd-irt", palette, BadgeMotion{2, -1, 1});
    EXPECT_TRUE(lit.glowing());
    EXPECT_DOUBLE_EQ(lit.scale(), 1.07);
    EXPECT_DOUBLE_EQ(lit.rotationDegrees(), 6);
    EXPECT_EQ(lit.sparkleColor().alpha(), 255);
    EXPECT_NEAR(lit.haloFill().alphaF(), 0.22, 0.005);
    // The centre moves by the offset only.
    const QRectF frame(10, 10, 30, 30);
    EXPECT_NEAR(lit.transform(frame).map(frame.center()).x(), 27, 1e-9);
    EXPECT_NEAR(lit.transform(frame).map(frame.center()).y(), 24, 1e-9);
}

TEST(Appearance, WithoutOverrideTheDesktopIsAsked) {
    // An environment override would replace the desktop's answer, so the check is skipped then.
    if (qEnvironmentVariableIsSet("QUILLAVEN_APPEARANCE")) {
        GTEST_SKIP() << "the environment overrides";
    }
    const Appearance a = Appearance::current();
    // Images of the offscreen platform show nothing through.
    if (QGuiApplication::platformName() == "offscreen") {
        // On the offscreen platform nothing shows through an image, so compositing must be off
        // there; elsewhere the value is only recorded.
        EXPECT_FALSE(a.compositing);
    }
    RecordProperty("compositing", a.compositing ? "yes" : "no");
}
