// The widget face's layout rules and its footer, as tables.

#include <gtest/gtest.h>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "Taldorix/Widget/WidgetModel.h"
#include "Widget/WidgetSupport.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/MacDesign.h"

namespace qv {
namespace {

using namespace widgettest;

// Builds a complete face input from preferences. The palette comes from those preferences, and the
// footer gets the fixed test moment and language. Each watched id yields one fixture card, in
// watch-list order, and each card is marked interactive only when the face is not a preview.
WidgetInput input(const Preferences& p, bool preview = false, bool hovering = false) {
    const Palette pal = palette(p);
    WidgetInput in(p, pal);
    in.preview = preview;
    in.hovering = hovering;
    in.footer.now = testNow();
    in.footer.storeLanguage = p.language;
    for (const std::string& id : p.assets) {
        RateCardInput c = card(id, p);
        c.interactive = !preview;
        in.cards.push_back(c);
    }
    return in;
}

// Watches the first `count` ids of a fixed seven-id list, so `count` must not exceed 7. For
// example, watching(3) watches usd-irt, eur-irt and gold-18k, and watching(7) also reaches
// aed-irt, one past the six-card limit.
Preferences watching(std::size_t count, const std::string& language = "en", bool compact = false) {
    Preferences p = settings(language, compact);
    const std::vector<std::string> ids{"usd-irt", "eur-irt", "gold-18k", "coin-emami", "tether", "bitcoin", "aed-irt"};
    p.assets.assign(ids.begin(), ids.begin() + long(count));
    return p;
}

// Covers the four preview/hover combinations. A live face shows its tools only while hovered
// (opacity 0 otherwise) and makes them clickable only then. A preview always shows them at full
// opacity, readable by assistive tools, but disabled and with no drag handle.
TEST(WidgetModel, ToolsShowOnHoverAndOnlyTheLiveWidgetTakesClicks) {
    struct Case {
        bool preview, hovering;
        double opacity;
        bool clickable, accessible, enabled, drag;
    } cases[] = {
        {false, false, 0, false, false, true, true},
        {false, true, 1, true, true, true, true},
        {true, false, 1, false, true, false, false},
        {true, true, 1, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preview " << c.preview << " hovering " << c.hovering);
        // Four assets in every case, because neither tool state nor card interactivity depends on
        // the count.
        const WidgetModel m = WidgetModel::make(input(watching(4), c.preview, c.hovering));
        EXPECT_EQ(m.toolOpacity, c.opacity);
        EXPECT_EQ(m.toolsClickable, c.clickable);
        EXPECT_EQ(m.toolsAccessible, c.accessible);
        // The model has five toolbar tools; the settings button is a separate member, checked on
        // its own at the next line.
        ASSERT_EQ(m.tools.size(), 5u);
        for (const auto& tool : m.tools) EXPECT_EQ(tool.enabled, c.enabled);
        EXPECT_EQ(m.settings.enabled, c.enabled);
        EXPECT_EQ(m.header.dragHandle, c.drag);
        // Cards take clicks exactly when the face is live, whether or not the pointer hovers.
        for (const RateCardModel& card : m.cards) EXPECT_EQ(card.interactive, !c.preview);
    }
}

// The toolbar and header geometry is identical in English and Persian; only the card order is
// mirrored.
TEST(WidgetModel, ToolbarReadsLeftToRightInBothLanguagesAndOnlyCardsMirror) {
    const WidgetModel en = WidgetModel::make(input(watching(4, "en")));
    const WidgetModel fa = WidgetModel::make(input(watching(4, "fa")));
    const std::vector<std::string> symbols{"chart.xyaxis.line", "globe", "calendar", "", "minus"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(en.tools[i].symbol, symbols[i]);
        EXPECT_EQ(en.tools[i].frame, fa.tools[i].frame);
        // Tools sit on a 30-point pitch from x 28, each 24 wide. For i = 4 the frame starts at 148
        // and ends at 172, so settings follows 6 points later at 178.
        EXPECT_EQ(en.tools[i].frame, QRectF(28 + 30 * double(i), 15, 24, 28));
    }
    EXPECT_EQ(en.settings.frame, QRectF(178, 15, 24, 28));
    EXPECT_EQ(en.header.frame, fa.header.frame);
    EXPECT_EQ(en.header.dotFrame, fa.header.dotFrame);
    // The header starts at 208, 6 points after the settings button ends at 202, and stops 28 short
    // of the 360-wide face, giving a width of 124. Title, status dot and icon then run left to
    // right inside it.
    EXPECT_EQ(en.header.frame, QRectF(208, 12, 360 - 28 - 208, 34));
    EXPECT_GE(en.header.titleFrame.left(), en.header.frame.left() + 8);
    EXPECT_LT(en.header.titleFrame.right(), en.header.dotFrame.left());
    EXPECT_LT(en.header.dotFrame.right(), en.header.iconFrame.left());
    // The first card is on the left in English and on the right in Persian.
    EXPECT_EQ(en.cardFrames[0].left(), fa.cardFrames[1].left());
    EXPECT_EQ(en.cardFrames[1].left(), fa.cardFrames[0].left());
    EXPECT_EQ(en.tools[0].help, "Price history");
    EXPECT_EQ(fa.tools[0].help, QString::fromUtf8("تاریخچه قیمت"));  // hamza of he cleaned
    // The expected Persian help of the calendar tool contains a zero-width non-joiner (U+200C),
    // which must be kept exactly.
    EXPECT_EQ(fa.tools[2].help, QString::fromUtf8("تقویم و یادداشت\u200cها"));
}

TEST(WidgetModel, SizeAndCardsFollowTheWatchList) {
    // Sweeps empty, short and over-full watch lists in both densities, in Persian. The face size
    // must equal MacDesign::size for the count, and at most six cards are built. Every card must
    // lie inside the face and above the footer.
    for (std::size_t count : {0u, 1u, 2u, 3u, 6u, 7u})
        for (bool compact : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " assets, compact " << compact);
            const WidgetModel m = WidgetModel::make(input(watching(count, "fa", compact)));
            const WidgetSize size = MacDesign::size(int(count), compact);
            EXPECT_EQ(m.size, QSizeF(size.width, size.height));
            // Seven watched assets still give six cards, because the model caps the card count at
            // six.
            EXPECT_EQ(m.cards.size(), std::min<std::size_t>(count, 6));
            const QRectF face(QPointF(0, 0), m.size);
            for (const QRectF& frame : m.cardFrames) {
                EXPECT_TRUE(face.contains(frame));
                EXPECT_LE(frame.bottom(), m.footerFrame.top());
            }
            // The footer is 24 high, inset 28 on each side and 6 from the bottom edge. On a
            // 360-wide face that is x 28 with width 304, which is the width the footer helper
            // below lays out for.
            EXPECT_EQ(m.footerFrame, QRectF(28, m.size.height() - 30, m.size.width() - 56, 24));
        }
}

// The dot colour follows a fixed priority. While refreshing it is a fixed orange whatever the
// connection state; otherwise it is the palette's positive colour when connected and its negative
// colour when not.
TEST(WidgetModel, HeaderDotAndHints) {
    struct Case {
        bool refreshing, connected;
        const char* label;
    } cases[] = {{true, false, "Updating"}, {false, true, "Connected"}, {false, false, "Disconnected"}};
    for (const Case& c : cases) {
        WidgetInput in = input(watching(2));
        in.refreshing = c.refreshing;
        in.connected = c.connected;
        const WidgetModel m = WidgetModel::make(in);
        const QColor expected = c.refreshing ? QColor(0xFF, 0x95, 0x00)
                                : c.connected ? in.palette.positive
                                              : in.palette.negative;
        EXPECT_EQ(m.header.dotColor, expected);
        EXPECT_EQ(m.header.dotLabel, c.label);
    }
    // Turning dragging off changes only the tooltip and dragEnabled. The tooltip text is
    // localised, as the Persian case shows.
    Preferences p = watching(2);
    EXPECT_EQ(WidgetModel::make(input(p)).header.tooltip, "Drag the header to move");
    p.dragEnabled = false;
    const WidgetModel locked = WidgetModel::make(input(p));
    EXPECT_EQ(locked.header.tooltip, "Position locked; enable dragging in Settings");
    // The header still counts as a drag handle while the position is locked; only dragEnabled
    // reports the lock.
    EXPECT_TRUE(locked.header.dragHandle);
    EXPECT_FALSE(locked.header.dragEnabled);
    p.language = Language::persian;
    EXPECT_EQ(WidgetModel::make(input(p)).header.tooltip, QString::fromUtf8("جایگاه قفل است؛ درگ را در تنظیمات فعال کنید"));
}

// With glass on, background alpha is 0.22 in dark mode and 0.18 in light mode, and a material is
// set. Reduced transparency makes the background opaque and drops the material. The border's light
// alpha depends on dark mode alone.
TEST(WidgetModel, GlassIsTranslucentUnlessTransparencyIsReduced) {
    Preferences p = watching(2);
    p.glassWidget = true;
    for (bool dark : {false, true})
        for (bool reduce : {false, true}) {
            WidgetInput in = input(p);
            in.dark = dark;
            in.reduceTransparency = reduce;
            const WidgetModel m = WidgetModel::make(in);
            EXPECT_NEAR(m.background.alphaF(), reduce ? 1.0 : dark ? 0.22 : 0.18, 0.001);
            EXPECT_EQ(m.material.has_value(), !reduce);
            EXPECT_NEAR(m.borderLight.alphaF(), dark ? 0.16 : 0.65, 0.001);
        }
    // Without the glass option the background is opaque, whatever the other settings.
    EXPECT_DOUBLE_EQ(WidgetModel::make(input(watching(2))).background.alphaF(), 1.0);
}

// Builds a footer 304 by 24, the footer width on the standard face (360 − 56). When offline it
// passes the status "Offline", which the idle face shows as its dot label.
WidgetFooterModel footer(UpdatePhase phase, int percent, const std::string& language = "en",
                         bool compact = false, bool connected = true) {
    const Preferences p = settings(language, compact);
    WidgetFooterInput in(p, palette(p));
    in.storeLanguage = Language::fromCode(language);
    in.update = {phase, percent};
    in.connected = connected;
    in.status = connected ? "" : "Offline";
    in.now = testNow();
    return WidgetFooterModel::make(in, QSizeF(304, 24));
}

// Only checking, downloading, verifying and installing show the busy face; every other phase falls
// back to the idle one. Progress is the percent over 100, and Persian text uses Persian digits.
TEST(WidgetFooter, BusyFaceWhileAnUpdateRuns) {
    struct Case {
        UpdatePhase phase;
        int percent;
        const char* language;
        const char* text;  // empty: the idle face
    } cases[] = {
        {UpdatePhase::checking, 0, "en", "Update · Checking…"},
        {UpdatePhase::checking, 0, "fa", "آپدیت · در حال بررسی…"},
        {UpdatePhase::downloading, 42, "en", "Update · 42%"},
        {UpdatePhase::downloading, 42, "fa", "آپدیت · ۴۲%"},
        {UpdatePhase::verifying, 100, "en", "Update · 100%"},
        {UpdatePhase::installing, 100, "en", "Update · 100%"},
        {UpdatePhase::idle, 0, "en", ""},
        {UpdatePhase::current, 0, "en", ""},
        {UpdatePhase::error, 0, "en", ""},
        {UpdatePhase::unpublished, 0, "en", ""},
        {UpdatePhase::rolledBack, 0, "en", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        const WidgetFooterModel m = footer(c.phase, c.percent, c.language);
        // An empty expected text marks the idle face, so busy is expected exactly when the first
        // character is not the terminator.
        EXPECT_EQ(m.busy, *c.text != 0);
        if (!m.busy) continue;
        EXPECT_EQ(m.busyText, QString::fromUtf8(c.text));
        // For example, downloading at 42 gives progress 0.42, and checking at 0 gives an empty
        // bar.
        EXPECT_DOUBLE_EQ(m.progress, c.percent / 100.0);
        EXPECT_EQ(m.font.size, 9);
        // The busy text must sit entirely above the progress bar, and both must fit in the
        // footer's 24-point height.
        EXPECT_LT(m.busyTextFrame.bottom(), m.barFrame.top());
        EXPECT_GE(m.busyTextFrame.top(), 0);
        EXPECT_LE(m.barFrame.bottom(), 24);
    }
    // Compact density keeps the busy font at 9, unlike the idle face, which shrinks from 11 to 9.
    EXPECT_EQ(footer(UpdatePhase::downloading, 30, "en", true).font.size, 9);
}

TEST(WidgetFooter, IdleFaceNamesTheSourceAndDate) {
    WidgetFooterModel m = footer(UpdatePhase::idle, 0, "en");
    EXPECT_EQ(m.source, "QUILLAVEN");
    EXPECT_EQ(m.font.size, 11);
    EXPECT_EQ(footer(UpdatePhase::idle, 0, "en", true).font.size, 9);
    // The 4-point dot is centred in a 10-point halo. The halo keeps at least 7 points of gap after
    // the source name, and the date starts after the halo and ends within the footer's 304 width.
    EXPECT_EQ(m.dotFrame.size(), QSizeF(4, 4));
    EXPECT_EQ(m.haloFrame.size(), QSizeF(10, 10));
    EXPECT_EQ(m.haloFrame.center(), m.dotFrame.center());
    EXPECT_GE(m.haloFrame.left(), m.sourceFrame.right() + 7);
    EXPECT_LE(m.dateFrame.right(), 304);
    EXPECT_GT(m.dateFrame.left(), m.haloFrame.right());
    EXPECT_TRUE(m.date.contains("2025-11-25")) << m.date.toStdString();
    EXPECT_EQ(m.dateHelp, "Calendar & notes");

    const Palette pal = palette();
    EXPECT_EQ(m.dotColor, pal.positive);
    // The same idle face, but disconnected.
    m = footer(UpdatePhase::idle, 0, "en", false, false);
    // An offline footer dims its dot to the secondary colour, and its halo is that colour at 10%
    // opacity.
    EXPECT_EQ(m.dotColor, pal.secondary);  // not the negative colour of the header's dot
    EXPECT_EQ(m.haloColor, Colors::withOpacity(pal.secondary, 0.1));
    EXPECT_EQ(m.dotLabel, "Offline");
}

// The footer formats its date at most once a second; each face still shows its own moment,
// language and calendar.
TEST(WidgetFooter, TheDateFollowsTheMomentLanguageAndCalendar) {
    struct Case {
        const char* name;
        const char* language;
        const char* calendar;
        double later;  // seconds after testNow()
    };
    // Within about a fifth of a second the cases switch language and calendar, jump a day ahead
    // and come back. A formatted date reused across any of those changes would therefore fail the
    // comparison.
    const Case cases[] = {
        {"now", "en", "both", 0},
        {"a moment later", "en", "both", 0.04},
        {"Persian", "fa", "both", 0.08},
        {"Jalali only", "fa", "jalali", 0.12},
        {"Gregorian only", "en", "gregorian", 0.16},
        {"next day", "en", "gregorian", 86400},
        {"back to now", "en", "both", 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences p = settings(c.language);
        p.calendar = c.calendar;
        WidgetFooterInput in(p, palette(p));
        in.now = testNow() + c.later;
        const WidgetFooterModel m = WidgetFooterModel::make(in, QSizeF(304, 24));
        // The expected text comes from Dates::widget for the same moment, language and calendar,
        // so no formatted string is fixed here.
        EXPECT_EQ(m.date, QString::fromStdString(Dates::widget(in.now, p.language, p.calendar)));
    }
}

}  // namespace
}  // namespace qv
