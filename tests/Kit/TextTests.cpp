/*
 * Tests the kit's handling of text that comes from outside the program: outsideText, plainTooltip
 * and the PlainLabel widget. outsideText turns control characters into visible replacement marks,
 * normalises or flattens line breaks, and bounds the length with an ellipsis. PlainLabel bounds
 * and marks its text the same way and shows it as plain, selectable text. With a line limit it
 * elides to that many lines, keeping the full text in a tooltip and in plainText. Tooltips are
 * escaped HTML, so markup shows literally.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include "KitShots.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/OutsideText.h"
#include "Taldorix/Kit/PlainLabel.h"

namespace qv {
namespace {

TEST(KitOutsideText, ControlsBecomeVisibleLinesAreKeptAndLengthIsBounded) {
    struct Case {
        QString in;
        QString out;
        bool keepLines;
        qsizetype limit;
    } const cases[] = {
        {"<b>x</b>&amp;", "<b>x</b>&amp;", true, 100},
        {QString("a") + QChar(0) + "b", QString("a") + QChar(0xFFFD) + "b", true, 100},
        {"a\x1b[2Jb", QString("a") + QChar(0xFFFD) + "[2Jb", true, 100},
        {"a\r\nb\rc\nd", "a\nb\nc\nd", true, 100},
        {"a\r\nb", "a b", false, 100},
        {"a\tb", "a b", true, 100},
        {QString("a") + QChar(0x7F) + QChar(0x85) + QChar(0x9B), QString("a") + QChar(0xFFFD) + "\n" + QChar(0xFFFD), true, 100},
        {"abcdef", QString("abc") + QChar(0x2026), true, 3},
        // An emoji is never split between its two UTF-16 halves.
        {QString("ab") + QString::fromUtf8("😀"), QString("ab") + QChar(0x2026), true, 3},
        // Directional marks are text: kept as they are.
        {QString::fromUtf8("\u202Eabc\u202C"), QString::fromUtf8("\u202Eabc\u202C"), true, 100},
    };
    // With keepLines, CR LF, CR and NEL (0x85) each become one line feed; without it, a line break
    // becomes a space. DEL, ESC and C1 controls such as 0x9B become U+FFFD, so the rest of an
    // escape sequence like [2J stays visible. With limit 3, abcdef keeps abc plus an ellipsis,
    // four characters in all.
    for (const auto& c : cases) EXPECT_EQ(kit::outsideText(c.in, c.limit, c.keepLines), c.out) << c.in.toStdString();
    // The default limit is outsideTextLimit, and the ellipsis adds one character.
    EXPECT_EQ(kit::outsideText(QString(100000, QChar(u'x'))).size(), kit::outsideTextLimit + 1);
}

TEST(KitOutsideText, TooltipsAreEscapedSoMarkupNeverRenders) {
    const QString tip = kit::plainTooltip(QStringLiteral("<img src=x> & <b>"));
    // Every markup character is escaped to an entity. An empty input gives an empty tooltip.
    EXPECT_TRUE(tip.contains("&lt;img src=x&gt; &amp; &lt;b&gt;"));
    EXPECT_FALSE(tip.contains("<img"));
    EXPECT_TRUE(kit::plainTooltip({}).isEmpty());
}

// Sixty words, word0 to word59, each followed by a space: far more than two lines at 200 pixels.
QString longText() {
    QString text;
    for (int i = 0; i < 60; ++i) text += QStringLiteral("word%1 ").arg(i);
    return text;
}

TEST(KitPlainLabel, MarkupStaysLiteralAndTheTextIsSelectable) {
    kit::PlainLabel label;
    label.setPlainText("<b>not bold</b> <a href='x'>no link</a>");
    // Plain text format, selectable by mouse and keyboard, with external links off.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), "<b>not bold</b> <a href='x'>no link</a>");
    EXPECT_TRUE(label.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(label.textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    EXPECT_FALSE(label.openExternalLinks());
}

TEST(KitPlainLabel, ALineLimitCutsLongTextWithAnEllipsisAndKeepsItAsTooltip) {
    for (auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        kit::PlainLabel label;
        label.setLayoutDirection(direction);
        label.setFont(kit::font(12));
        label.setLineLimit(2);
        label.resize(200, 100);
        label.setPlainText(longText());
        // At width 200 the text runs past two lines, so it is cut with an ellipsis while the first
        // words stay whole.
        EXPECT_TRUE(label.truncated());
        EXPECT_TRUE(label.text().endsWith(QChar(u'\u2026')));
        EXPECT_TRUE(label.text().startsWith("word0 word1 "));  // the first lines stay whole
        EXPECT_LT(label.text().size(), longText().size());
        // The height for width 200 is exactly two line spacings, matching the limit.
        EXPECT_EQ(label.heightForWidth(200), 2 * QFontMetrics(label.font()).lineSpacing());
        // The tooltip keeps the text up to the last word, and plainText returns the original
        // unchanged.
        EXPECT_TRUE(label.toolTip().contains("word59"));
        EXPECT_EQ(label.plainText(), longText());

        // Short text resets truncation and clears the tooltip, and the height drops to one line.
        label.setPlainText("short");
        EXPECT_FALSE(label.truncated());
        EXPECT_EQ(label.text(), "short");
        EXPECT_TRUE(label.toolTip().isEmpty());
        EXPECT_EQ(label.heightForWidth(200), QFontMetrics(label.font()).lineSpacing());
    }
}

TEST(KitPlainLabel, ExtraParagraphsBeyondTheLimitAreCut) {
    kit::PlainLabel label;
    label.setLineLimit(2);
    label.resize(400, 100);
    // Line breaks count as lines. Three paragraphs exceed a limit of two even at width 400, where
    // each one fits on a single line.
    label.setPlainText("one\ntwo\nthree");
    EXPECT_TRUE(label.truncated());
    EXPECT_TRUE(label.text().startsWith("one\ntwo"));
    EXPECT_FALSE(label.text().contains("three"));
}

TEST(KitPlainLabel, HugeOrControlLadenInputIsBoundedAndVisible) {
    kit::PlainLabel label;
    label.resize(300, 100);
    // plainText itself is bounded to outsideTextLimit plus the ellipsis.
    label.setPlainText(QString(100000, QChar(u'x')) + "\x07");
    EXPECT_LE(label.plainText().size(), kit::outsideTextLimit + 1);
    label.setPlainText(QString("bell\x07") + QChar(0) + "end");
    // BEL and NUL each become one U+FFFD.
    EXPECT_EQ(label.text(), QString("bell") + QChar(0xFFFD) + QChar(0xFFFD) + "end");
}

TEST(KitPlainLabel, Shots) {
    test::shootAll("plain-label", [](const test::Look& look) {
        auto box = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(box.get());
        auto* label = new kit::PlainLabel;
        label->setFont(kit::font(13));
        // A three-line limit, so the long paragraph is elided in both languages.
        label->setLineLimit(3);
        const QString persian = QString::fromUtf8(
            "یادداشت از بیرون با <b>نشانه‌گذاری</b> و متن English در میان، که باید همان‌طور که هست دیده شود "
            "و پس از سه سطر با سه‌نقطه بریده شود؛ ادامهٔ متن فقط در راهنما دیده می‌شود و هیچ‌گاه کامل نمایش "
            "داده نمی‌شود تا پنجره بلند نشود.");
        const QString english = QString(
            "Outside note with <b>markup</b> and فارسی in the middle, shown exactly as written and cut with an "
            "ellipsis after three lines; the rest shows only in its tooltip so the window never grows tall.");
        label->setPlainText(look.language.isPersian() ? persian : english);
        column->addWidget(label);
        auto* control = new kit::PlainLabel;
        control->setFont(kit::font(13));
        // The escape sequence, BEL and NUL in this second label must show as replacement marks in
        // the shot.
        control->setPlainText(QString("control\x1b[31m chars\x07 ") + QChar(0) + " shown");
        column->addWidget(control);
        column->addStretch();
        return box;
    }, QSize(320, 150));
}

}  // namespace
}  // namespace qv
