// The chart's geometry as tables: segments, value range, colour rule, time marks and their
// labels in both languages and calendars, the nearest point, and the tooltip's place.

#include <gtest/gtest.h>

#include <QFont>

#include "Taldorix/History/HistoryChart.h"
#include "Taldorix/History/HistoryChartLayout.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Iso8601.h"

namespace qv {
namespace {

using HistoryChart::PlotPoint;

// 00:00 Tehran on 25 November 2025 (4 Azar 1404).
constexpr Instant midnight = Instant::fromUnix(1764016200);

// Each case lists the segment number of every plotted point. The expected values put the hourly
// limit at 1.5 h and the daily one at 36 h, both inclusive: a gap exactly at the limit stays
// together and one second more splits. A priceless day is not plotted and starts a new segment.
TEST(HistoryChart, SegmentsBreakAtDaysWithoutPriceAndAtGapsOverTheLimit) {
    struct Case {
        const char* name;
        int period;
        std::vector<HistoryDay> days;
        std::vector<int> segments;  // of the points, in order
    };
    const Case cases[] = {
        {"hourly, 1.5 h apart stays together", 1,
         {{"2025-11-25T08:00:00Z", 1.0}, {"2025-11-25T09:30:00Z", 2.0}, {"2025-11-25T11:00:00Z", 3.0}}, {0, 0, 0}},
        {"hourly, 2 h apart splits", 1, {{"2025-11-25T08:00:00Z", 1.0}, {"2025-11-25T10:00:00Z", 2.0}}, {0, 1}},
        {"hourly, 1.5 h and a second splits", 1,
         {{"2025-11-25T08:00:00Z", 1.0}, {"2025-11-25T09:30:01Z", 2.0}}, {0, 1}},
        {"daily, 36 h apart stays together", 7, {{"2025-11-20T00:00:00Z", 1.0}, {"2025-11-21T12:00:00Z", 2.0}}, {0, 0}},
        {"daily, 36 h and a second splits", 7, {{"2025-11-20T00:00:00Z", 1.0}, {"2025-11-21T12:00:01Z", 2.0}}, {0, 1}},
        {"daily keys stay together", 30, {{"2025-11-20", 1.0}, {"2025-11-21", 2.0}, {"2025-11-22", 3.0}}, {0, 0, 0}},
        {"a day without price splits and is not drawn", 7,
         {{"2025-11-20", 1.0}, {"2025-11-21", std::nullopt}, {"2025-11-22", 3.0}, {"2025-11-23", 4.0}}, {0, 1, 1}},
        {"a missing day over the limit splits", 7, {{"2025-11-20", 1.0}, {"2025-11-22", 3.0}}, {0, 1}},
        {"no days", 7, {}, {}},
        {"only days without price", 7, {{"2025-11-20", std::nullopt}}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> segments;
        for (const PlotPoint& p : HistoryChart::points(c.days, c.period)) segments.push_back(p.segment);
        EXPECT_EQ(segments, c.segments) << c.name;
    }
}

// The expected ranges pad 200..300 by 12 on each side (12% of the spread of 100) and a flat 800 by
// 4. Small values are padded by 1, so 1.2..1.5 becomes 0.2..2.5, and 0.4 − 1 is clamped to 0. No
// data gives 0..2.
TEST(HistoryChart, ValueRangePadsTheLowAndHighAndNeverGoesBelowZero) {
    struct Case {
        std::vector<HistoryDay> days;
        HistoryChart::Range range;
    };
    const Case cases[] = {
        {{{"2025-11-20", 200.0}, {"2025-11-21", 300.0}}, {188, 312}},
        {{{"2025-11-20", 800.0}, {"2025-11-21", 800.0}}, {796, 804}},
        {{{"2025-11-20", 1.2}, {"2025-11-21", 1.5}}, {0.2, 2.5}},
        {{{"2025-11-20", 0.4}, {"2025-11-21", 0.9}}, {0, 1.9}},
        {{}, {0, 2}},
    };
    for (const auto& c : cases) {
        const auto range = HistoryChart::yDomain(HistorySummary(c.days));
        EXPECT_NEAR(range.lower, c.range.lower, 1e-9);
        EXPECT_NEAR(range.upper, c.range.upper, 1e-9);
    }
}

// A drop from 200 to 190 is falling; equal, rising or priceless series are not.
TEST(HistoryChart, OnlyAFallUsesTheNegativeColour) {
    struct Case {
        std::vector<HistoryDay> days;
        bool falling;
    };
    const Case cases[] = {
        {{{"2025-11-20", 200.0}, {"2025-11-21", 190.0}}, true},
        {{{"2025-11-20", 200.0}, {"2025-11-21", 200.0}}, false},
        {{{"2025-11-20", 200.0}, {"2025-11-21", 210.0}}, false},
        {{{"2025-11-20", std::nullopt}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HistoryChart::falling(HistorySummary(c.days)), c.falling);
}

// The expected marks fall every 3 hours for period 1 and every day for 7. For period 30 they fall
// on days 1, 6, 11, 16, 21 and 26 of each month: the 29 days before 4 Azar start on 5 Aban, so the
// first mark is Aban 6, while in Gregorian terms they start on 27 October and the first mark is
// Nov 1. "both" labels with the Persian calendar here, and an end before the start gives no marks.
TEST(HistoryChart, TimeMarksFollowThePeriodAndTheirLabelsTheLanguageAndCalendar) {
    struct Case {
        const char* name;
        Instant from, to;
        int period;
        Language language;
        const char* calendar;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"hours, English", midnight + 3600, midnight + 23 * 3600, 1, Language::english, "both",
         {"3:00 AM", "6:00 AM", "9:00 AM", "12:00 PM", "3:00 PM", "6:00 PM", "9:00 PM"}},
        {"hours, Persian", midnight, midnight + 7 * 3600, 1, Language::persian, "jalali",
         {"۱۲:۰۰ قبل\u200cازظهر", "۳:۰۰ قبل\u200cازظهر", "۶:۰۰ قبل\u200cازظهر"}},
        {"days, English, Persian calendar", midnight, midnight + 2 * 86400, 7, Language::english, "both",
         {"Azar 4", "Azar 5", "Azar 6"}},
        {"days, English, Gregorian", midnight, midnight + 2 * 86400, 7, Language::english, "gregorian",
         {"Nov 25", "Nov 26", "Nov 27"}},
        {"days, Persian, Persian calendar", midnight, midnight + 86400, 7, Language::persian, "jalali",
         {"۴ آذر", "۵ آذر"}},
        {"days, Persian, Gregorian", midnight, midnight + 86400, 7, Language::persian, "gregorian",
         {"۲۵ نوامبر", "۲۶ نوامبر"}},
        {"every fifth day, Persian calendar", midnight + -29 * 86400, midnight, 30, Language::english, "jalali",
         {"Aban 6", "Aban 11", "Aban 16", "Aban 21", "Aban 26", "Azar 1"}},
        {"every fifth day, Gregorian", midnight + -29 * 86400, midnight, 30, Language::english, "gregorian",
         {"Nov 1", "Nov 6", "Nov 11", "Nov 16", "Nov 21"}},
        {"an empty range", midnight + 10, midnight, 7, Language::english, "both", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> labels;
        // ticks chooses the marks from the period and calendar, and axisLabel formats each one
        // with the language as well.
        for (Instant mark : HistoryChart::ticks(c.from, c.to, c.period, c.calendar))
            labels.push_back(HistoryChart::axisLabel(mark, c.period, c.language, c.calendar));
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

// Dates print as year/month/day in the Persian calendar, with Persian digits in Persian, and in
// ISO form otherwise. Period 1 appends the time after a middle dot. Here "both" gives the
// Gregorian date, unlike the axis labels.
TEST(HistoryChart, HistoryLabelsShowTheDateAndForOneDayAlsoTheTime) {
    const Instant at = midnight + 14 * 3600 + 20 * 60;
    struct Case {
        int period;
        Language language;
        const char* calendar;
        std::string label;
    };
    const Case cases[] = {
        {7, Language::english, "jalali", "1404/09/04"},
        {7, Language::english, "both", "2025-11-25"},
        {30, Language::persian, "jalali", "۱۴۰۴/۰۹/۰۴"},
        {1, Language::english, "gregorian", "2025-11-25 · 14:20:00"},
        {1, Language::persian, "jalali", "۱۴۰۴/۰۹/۰۴ · ۱۴:۲۰:۰۰"},
    };
    for (const auto& c : cases) EXPECT_EQ(HistoryChart::historyLabel(at, c.period, c.language, c.calendar), c.label);
}

// The points skip the priceless 21st, so the 20th and the 22nd are neighbours 48 h apart. At 24 h
// after the 20th the tie goes to the earlier point, and one second later to the 22nd. Times
// outside the data snap to the first or last point, and no points gives nullopt.
TEST(HistoryChart, TheNearestPointWinsAndTheEarlierOneOnATie) {
    const std::vector<HistoryDay> days = {
        {"2025-11-20", 1.0}, {"2025-11-21", std::nullopt}, {"2025-11-22", 3.0}, {"2025-11-23", 4.0}};
    const auto points = HistoryChart::points(days, 7);
    const Instant d20 = *days[0].timestamp(), d22 = *days[2].timestamp();
    struct Case {
        Instant at;
        std::optional<std::size_t> day;  // index in days
    };
    const Case cases[] = {
        {d20 + -86400 * 5, 0},
        {d20 + 3600, 0},
        {d20 + 86400, 0},  // halfway between the 20th and the 22nd: the earlier
        {d20 + 86401, 2},
        {d22 + 43200, 2},  // halfway between the 22nd and the 23rd
        {d22 + 43201, 3},
        {d22 + 86400 * 40, 3},
    };
    for (const auto& c : cases) {
        const auto found = HistoryChart::nearest(points, c.at);
        ASSERT_TRUE(found);
        // The streamed offset from the 20th identifies the failing case.
        EXPECT_EQ(points[*found].index, *c.day) << (c.at - d20);
    }
    EXPECT_FALSE(HistoryChart::nearest({}, d20));
}

// The expected centre is the pointer position plus plotLeft, kept between 109 and width − 109. The
// left bound wins when the chart is narrower than 218, as with widths 150 and 100. The tooltip is
// 210 wide, or the width less 8 when that is smaller: 150 gives 142 and 100 gives 92.
TEST(HistoryChart, TheTooltipStays109PointsInsideTheChart) {
    struct Case {
        double plotLeft, position, width;
        double centre, tooltipWidth;
    };
    const Case cases[] = {
        {0, 200, 500, 200, 210}, {0, 10, 500, 109, 210},  {0, 480, 500, 391, 210},
        {20, 100, 500, 120, 210}, {0, 60, 150, 109, 142}, {0, 0, 100, 109, 92},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(HistoryChart::tooltipCentreX(c.plotLeft, c.position, c.width), c.centre);
        EXPECT_DOUBLE_EQ(HistoryChart::tooltipWidth(c.width), c.tooltipWidth);
    }
}

// One of the six days is priceless, leaving five points. The segments are the 20th–21st, the
// 23rd–24th, and the 26th alone after a two-day gap that exceeds the 36 h daily limit.
TEST(HistoryChartLayout, LinesAreasAndDotsFollowTheSegmentsAndThePointerOutsideThePlotFindsNothing) {
    const HistorySummary summary({{"2025-11-20", 200.0},
                                  {"2025-11-21", 300.0},
                                  {"2025-11-22", std::nullopt},
                                  {"2025-11-23", 250.0},
                                  {"2025-11-24", 260.0},
                                  {"2025-11-26", 240.0}});
    QFont font;
    font.setPixelSize(10);
    const HistoryChartLayout layout(summary, 7, Language::english, "both", QSizeF(600, 240), QFontMetricsF(font));
    ASSERT_EQ(layout.points.size(), 5u);
    ASSERT_EQ(layout.segments.size(), 3u);  // split by the priceless day and by the two-day gap
    EXPECT_FALSE(layout.segments[0].line.isEmpty());
    EXPECT_FALSE(layout.segments[1].line.isEmpty());
    EXPECT_TRUE(layout.segments[2].line.isEmpty());  // one point: a dot only
    EXPECT_DOUBLE_EQ(layout.segments[0].area.boundingRect().bottom(), layout.plot.bottom());
    EXPECT_NEAR(layout.y(layout.domain.lower), layout.plot.bottom(), 1e-9);
    EXPECT_NEAR(layout.y(layout.domain.upper), layout.plot.top(), 1e-9);
    ASSERT_TRUE(layout.averageY);
    // 250 is the mean of 200, 300, 250, 260 and 240.
    EXPECT_NEAR(*layout.averageY, layout.y(250), 1e-9);
    EXPECT_GT(layout.plot.width(), 400);
    EXPECT_LT(layout.plot.right(), 600);
    EXPECT_EQ(layout.timeMarks.size(), 7u);  // every day from the 20th to the 26th
    EXPECT_FALSE(layout.valueMarks.empty());

    // The pointer: on a dot, outside the plot (the value labels, the time labels).
    for (std::size_t i = 0; i < layout.dots.size(); ++i) EXPECT_EQ(layout.pointAt(layout.dots[i]), i);
    EXPECT_FALSE(layout.pointAt(QPointF(layout.plot.right() + 4, layout.plot.center().y())));
    EXPECT_FALSE(layout.pointAt(QPointF(layout.plot.center().x(), layout.plot.bottom() + 4)));
    EXPECT_FALSE(layout.pointAt(QPointF(-1, layout.plot.center().y())));
}

TEST(HistoryChartLayout, ASinglePointSitsInTheMiddleAndRangesWithoutWidthStayFinite) {
    QFont font;
    font.setPixelSize(10);
    const HistorySummary one({{"2025-11-25T10:00:00Z", 5.0}});
    const HistoryChartLayout layout(one, 1, Language::persian, "jalali", QSizeF(300, 200), QFontMetricsF(font));
    ASSERT_EQ(layout.dots.size(), 1u);
    EXPECT_NEAR(layout.dots[0].x(), layout.plot.center().x(), 1e-6);
    EXPECT_TRUE(std::isfinite(layout.dots[0].y()));
    EXPECT_EQ(layout.pointAt(layout.plot.center()), 0u);

    // With a zero size, even the origin finds no point.
    const HistoryChartLayout tiny(one, 1, Language::english, "both", QSizeF(0, 0), QFontMetricsF(font));
    EXPECT_FALSE(tiny.pointAt(QPointF(0, 0)));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(HistoryChartLayout, AwkwardHistoriesStayInsideTheChart) {
    std::vector<HistoryDay> many, flat, shuffled;
    // The 2,000 points are spaced 1,296 s apart, span exactly 30 days and end 1,296 s before
    // midnight. Their values cycle through 37 levels from 500 to 608.
    for (int i = 0; i < 2000; ++i)
        many.emplace_back(iso8601::format(midnight + (i - 2000) * 1296.0, false), 500 + (i % 37) * 3.0);
    // Ten days one day apart, all at 800, give a range with no spread.
    for (int i = 0; i < 10; ++i) flat.emplace_back(IranianCalendar::key(midnight + i * 86400.0 + 3600), 800.0);
    // Five entries that are out of order, repeat the 21st, go negative and include a NaN; the case
    // expects only two points to survive.
    shuffled = {{"2025-11-23", 3.0}, {"2025-11-21", 1.0}, {"2025-11-22", -2.0}, {"2025-11-21", 2.0},
                {"2025-11-20", std::numeric_limits<double>::quiet_NaN()}};
    struct Case {
        const char* name;
        std::vector<HistoryDay> days;
        int period;
        std::size_t points;
    };
    const Case cases[] = {
        {"none", {}, 7, 0},
        {"one", {{"2025-11-25", 5.0}}, 7, 1},
        {"2,000 points", many, 30, 2000},
        {"all equal", flat, 30, 10},
        {"unsorted, duplicated, negative and NaN", shuffled, 7, 2},
    };
    QFont font;
    font.setPixelSize(10);
    for (const auto& c : cases) {
        const HistoryChartLayout layout(HistorySummary(c.days), c.period, Language::english, "both", QSizeF(500, 220),
                                        QFontMetricsF(font));
        EXPECT_EQ(layout.dots.size(), c.points) << c.name;
        // A hundredth of a point of slack absorbs rounding at the plot's edges.
        const QRectF inside = layout.plot.adjusted(-0.01, -0.01, 0.01, 0.01);
        for (const QPointF& dot : layout.dots) EXPECT_TRUE(inside.contains(dot)) << c.name << " " << dot.x() << "," << dot.y();
        for (const auto& mark : layout.timeMarks) EXPECT_TRUE(std::isfinite(mark.position)) << c.name;
        if (!layout.dots.empty()) {
            EXPECT_TRUE(layout.pointAt(layout.dots.back())) << c.name;
        }
    }
}

}  // namespace
}  // namespace qv
