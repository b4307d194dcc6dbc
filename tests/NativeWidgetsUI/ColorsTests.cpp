/*
 * Checks the colour helpers: Colors parsing hex text and blending, Palette choosing colours from
 * Preferences and the desktop accent, and WidgetColors giving the widget's gradient ends and
 * custom colours. Results are compared as hex text through a local helper whose magenta fallback
 * marks a colour that has no sRGB form.
 */
#include <gtest/gtest.h>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "NativeWidgetsUI/Kit/WidgetColors.h"
#include "WidgetCore/NativeWidgetDesign.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/Theme.h"

using namespace qv;

namespace {

std::string hex(const QColor& c) { return Colors::hex(c, Qt::magenta); }

}  // namespace

// Parsing accepts any run of '#' around the digits and a leading '+', keeps the low 24 bits of
// longer values (#AB1A2B3C gives #1A2B3C, FFF gives #000FFF), and gives black for empty text, a
// lone '#', spaces, an inner '#' or a non-hex digit; WidgetColors::color must agree on every case.
TEST(Colors, HexTextsReadAsTheLow24BitsOrBlack) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"#1A2B3C", "#1A2B3C"},  {"1a2b3c", "#1A2B3C"},   {"##1A2B3C##", "#1A2B3C"}, {"+1A2B3C", "#1A2B3C"},
        {"FFF", "#000FFF"},      {"#AB1A2B3C", "#1A2B3C"}, {"", "#000000"},         {"#", "#000000"},
        {"#12G456", "#000000"},  {" #123456", "#000000"},  {"#12 456", "#000000"},  {"#12#456", "#000000"},
        // 17 digits do not fit in 64 bits.
        {"10000000000000000", "#000000"}, {"FFFFFFFFFFFFFFFF", "#FFFFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(Colors::fromHex(c.text)), c.expected) << '"' << c.text << '"';
        // WidgetColors::color must return exactly what Colors::fromHex returns for the same text.
        EXPECT_EQ(WidgetColors::color(c.text), Colors::fromHex(c.text)) << c.text;
    }
    const QColor teal = WidgetColors::color("#2D9390");
    EXPECT_EQ(teal.red(), 45);
    EXPECT_EQ(teal.green(), 147);
    EXPECT_EQ(teal.blue(), 144);
    // A parsed colour is fully opaque.
    EXPECT_EQ(teal.alpha(), 255);
}

// blended(a, b, t) runs from a at t = 0 to b at t = 1, drops the inputs' alpha, and rounds halves
// up: black to white at 0.5 gives 127.5, rounded to 128, shown as #808080.
TEST(Colors, BlendRoundsHalvesUpAndIsAlwaysOpaque) {
    const QColor black(0, 0, 0), white(255, 255, 255);
    EXPECT_EQ(hex(Colors::blended(black, white, 0.5)), "#808080");
    const QColor glass = Colors::withOpacity(QColor(10, 20, 30), 0.5);
    EXPECT_EQ(Colors::blended(glass, white, 0), QColor(10, 20, 30));
    EXPECT_EQ(Colors::blended(black, glass, 1), QColor(10, 20, 30));
    EXPECT_EQ(Colors::blended(glass, white, 0.3).alpha(), 255);
    EXPECT_EQ(hex(QColor()), "#FF00FF") << "no sRGB form: the fallback accent";
}

// With theme "system" and no custom accent the desktop accent passed in is used, and background
// and card come from the resolved light system theme.
TEST(Palette, ThemeCustomColoursAndTheSystemAccent) {
    const QColor systemAccent(1, 2, 3);
    Preferences p;  // theme "system"
    const Theme light = Theme::resolved("system", false);
    Palette plain(p, false, systemAccent);
    EXPECT_EQ(plain.accent, systemAccent);
    EXPECT_EQ(hex(plain.background), light.background);
    EXPECT_EQ(hex(plain.card), light.card);

    p.accent = "#102030";
    EXPECT_EQ(hex(Palette(p, false, systemAccent).accent), "#102030");

    // A named theme uses its own accent; an unknown id falls back to the system theme's
    // colours but, not being "system", not to the desktop accent.
    Preferences named;
    named.theme = Theme::presets().back().id;
    EXPECT_EQ(hex(Palette(named, true, systemAccent).accent), Theme::resolved(named.theme, true).accent);
    named.theme = "no-such-theme";
    EXPECT_EQ(hex(Palette(named, true, systemAccent).accent), Theme::resolved("system", true).accent);

    // Custom background and foreground together derive card, secondary and border from the two
    // colours, here shades between black and white; positive and negative stay the theme's.
    Preferences custom;
    custom.background = "#000000";
    custom.foreground = "#FFFFFF";
    const Palette derived(custom, false, systemAccent);
    EXPECT_EQ(hex(derived.card), "#171717");
    EXPECT_EQ(hex(derived.secondary), "#B8B8B8");
    EXPECT_EQ(hex(derived.border), "#2E2E2E");
    EXPECT_EQ(hex(derived.positive), light.positive);
    EXPECT_EQ(hex(derived.negative), light.negative);

    // A foreground alone derives nothing: card, secondary and border stay the theme's, so both
    // custom colours are needed.
    Preferences foregroundOnly;
    foregroundOnly.foreground = "#FFFFFF";
    const Palette fg(foregroundOnly, false, systemAccent);
    EXPECT_EQ(hex(fg.foreground), "#FFFFFF");
    EXPECT_EQ(hex(fg.card), light.card);
    EXPECT_EQ(hex(fg.secondary), light.secondary);
    EXPECT_EQ(hex(fg.border), light.border);
}

// With default preferences the background and card fade to fixed end colours that differ between
// light and dark, while a named theme has ends equal to its starts.
TEST(WidgetColors, GradientEndsCustomColoursAndSecondary) {
    struct Case {
        bool dark;
        const char* backgroundEnd;
        const char* cardEnd;
    };
    for (const Case& c : {Case{true, "#0D1728", "#19263B"}, Case{false, "#F2F5F9", "#F6F8FB"}}) {
        const WidgetColors colors(Preferences{}, c.dark);
        const Theme& theme = NativeWidgetDesign::systemTheme(c.dark);
        EXPECT_EQ(hex(colors.background), theme.background);
        EXPECT_EQ(hex(colors.backgroundEnd), c.backgroundEnd);
        EXPECT_EQ(hex(colors.cardEnd), c.cardEnd);
        EXPECT_EQ(hex(colors.accent), theme.accent);
    }
    Preferences named;
    named.theme = Theme::presets().back().id;
    const WidgetColors namedColors(named, true);
    EXPECT_EQ(namedColors.backgroundEnd, namedColors.background);
    EXPECT_EQ(namedColors.cardEnd, namedColors.card);

    // Custom colours flatten all four gradient colours to the custom background; secondary becomes
    // the foreground at about 58% opacity and the border stays the light system theme's.
    Preferences custom;
    custom.background = "#112233";
    custom.foreground = "#445566";
    custom.accent = "#778899";
    const WidgetColors colors(custom, false);
    for (const QColor& c : {colors.background, colors.backgroundEnd, colors.card, colors.cardEnd})
        EXPECT_EQ(hex(c), "#112233");
    EXPECT_EQ(hex(colors.foreground), "#445566");
    EXPECT_EQ(hex(colors.secondary), "#445566");
    EXPECT_NEAR(colors.secondary.alphaF(), 0.58, 0.005);
    EXPECT_EQ(hex(colors.accent), "#778899");
    EXPECT_EQ(hex(colors.border), NativeWidgetDesign::systemTheme(false).border);
}
