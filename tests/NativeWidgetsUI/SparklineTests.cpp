/*
 * Tests how Sparkline turns a rate trail into points in a given size, the curve and closed area
 * built from those points, and its paint call. The trail helper builds the inputs, and the first
 * test's cases are run through coordinates one by one. The last test builds a reference drawing
 * from coordinates, area and curve with a gradient fill, a round-capped stroke and a dot. Each
 * case is then painted by Sparkline::paint twice, and both images must equal the reference pixel
 * for pixel at ratios 1 and 2 and under a centred scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/Sparkline.h"

using namespace qv;

namespace {

// Builds RatePoints from (unix seconds, price) pairs in the order given, with no sorting, so cases
// can hold repeated or backward times.
std::vector<RatePoint> trail(std::initializer_list<std::pair<double, double>> points) {
    std::vector<RatePoint> out;
    for (auto [at, price] : points) out.push_back({Instant::fromUnix(at), price});
    return out;
}

}  // namespace

TEST(Sparkline, CoordinatesKeepThreePointsFreeAndRefuseBadTrails) {
    const QSizeF size(100, 40);
    struct Case {
        const char* name;
        std::vector<RatePoint> points;
        std::vector<QPointF> expected;
    };
    // The expected values imply a 3-unit margin at top and bottom. In "rising" (size 100x40),
    // prices 10..20 map to y 37..3, so price 15 gives 37 - 0.5 * 34 = 20. Time 0..100 spans x
    // 0..100, and a flat trail sits at half the height, 20.
    const Case cases[] = {
        {"empty", {}, {}},
        {"one point", trail({{0, 5}}), {}},
        {"last not later than first", trail({{10, 5}, {20, 6}, {10, 7}}), {}},
        {"rising", trail({{0, 10}, {50, 15}, {100, 20}}), {{0, 37}, {50, 20}, {100, 3}}},
        {"flat runs through the middle", trail({{0, 500}, {10, 500}}), {{0, 20}, {100, 20}}},
        {"not finite", trail({{0, 1}, {5, INFINITY}, {10, 2}}), {}},
    };
    for (const auto& c : cases) {
        // Refused trails come back empty, so the size assert stops a bad case before any indexing.
        const auto got = Sparkline::coordinates(c.points, size);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x(), c.expected[i].x(), 1e-9) << c.name << " " << i;
            EXPECT_NEAR(got[i].y(), c.expected[i].y(), 1e-9) << c.name << " " << i;
        }
    }
}

TEST(Sparkline, CurveStaysWithinItsPointsAndAreaClosesToTheBottom) {
    // In 200x60 the same margin puts the highest price at y 3 and the lowest at y 57.
    const auto points = Sparkline::coordinates(trail({{0, 10}, {10, 30}, {20, 29}, {30, 10}, {40, 12}}), {200, 60});
    const QPainterPath curve = Sparkline::curve(points);
    ASSERT_FALSE(curve.isEmpty());
    // Monotone: nothing above the highest point or below the lowest.
    const QRectF box = curve.boundingRect();
    // The curve must not overshoot between points: its box stays within y 3..57.
    EXPECT_GE(box.top(), 3 - 1e-9);
    EXPECT_LE(box.bottom(), 57 + 1e-9);
    const QPainterPath area = Sparkline::area(points, QRectF(0, 0, 200, 60));
    // The area closes down to the rect's bottom edge, 60, not to the lowest point.
    EXPECT_DOUBLE_EQ(area.boundingRect().bottom(), 60);

    // Two neighbours at the same moment: no curve and no area, but the dot still has its place.
    const auto stuck = Sparkline::coordinates(trail({{0, 1}, {5, 2}, {5, 3}, {9, 4}}), {90, 30});
    ASSERT_EQ(stuck.size(), 4u);
    EXPECT_TRUE(Sparkline::curve(stuck).isEmpty());
    EXPECT_TRUE(Sparkline::area(stuck, QRectF(0, 0, 90, 30)).isEmpty());
    // An empty point list also gives an empty area.
    EXPECT_TRUE(Sparkline::area({}, QRectF(0, 0, 90, 30)).isEmpty());

    QImage image(90, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Paint is handed the raw trail, not the points, and still draws the last point's dot.
    Sparkline::paint(painter, QRectF(0, 0, 90, 30), trail({{0, 1}, {5, 2}, {5, 3}, {9, 4}}), Qt::red);
    painter.end();
    // Time 9 maps to x 90 and the top price to y 3, so pixel (88, 3) lies inside the radius-2 dot.
    EXPECT_GT(qAlpha(image.pixel(88, 3)), 0) << "the dot on the last point";
}

// The chart keeps its outlined curve between paints: it must fill exactly the pixels the
// painter's own stroke of the curve would, at every scale it is drawn at, in any colour.
TEST(Sparkline, PaintsTheSamePixelsAsThePaintersOwnStroke) {
    // The reference takes the rect's size for coordinates and draws in local coordinates from the
    // rect's top-left, clipped to the rect.
    const auto reference = [](QPainter& painter, const QRectF& rect, const std::vector<RatePoint>& points,
                              const QColor& color) {
        const auto local = Sparkline::coordinates(points, rect.size());
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.translate(rect.topLeft());
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(QPointF(0, 0), rect.size());
        QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
        // Fill opacity fades from 0.18 at the top to 0.015 at the bottom.
        fill.setColorAt(0, Colors::withOpacity(color, 0.18));
        fill.setColorAt(1, Colors::withOpacity(color, 0.015));
        painter.fillPath(Sparkline::area(local, bounds), fill);
        QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.strokePath(Sparkline::curve(local), pen);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // The dot has radius 2 on the last point. local.back() needs a non-empty list, and every
        // case here has a valid trail.
        painter.drawEllipse(local.back(), 2, 2);
        painter.restore();
    };
    std::vector<RatePoint> long_;
    // 90 points, 30 s apart, with a sine wobble on a slow upward drift.
    for (int i = 0; i < 90; ++i) long_.push_back({Instant::fromUnix(i * 30), 1000 + 40 * std::sin(i * 0.7) + i});
    struct Case {
        const char* name;
        std::vector<RatePoint> points;
        double ratio;
        double scale;  // about the image's centre, as a pulsing card
        QColor color;
    };
    const Case cases[] = {
        {"few points", trail({{0, 10}, {10, 30}, {20, 29}, {30, 10}, {40, 12}}), 1, 1, QColor(0x34, 0xC7, 0x59)},
        {"few points again, other colour", trail({{0, 10}, {10, 30}, {20, 29}, {30, 10}, {40, 12}}), 1, 1,
         QColor(0xFF, 0x3B, 0x30)},
        {"long trail", long_, 1, 1, QColor(0x34, 0xC7, 0x59)},
        {"long trail at 2x", long_, 2, 1, QColor(0x34, 0xC7, 0x59)},
        {"long trail pulsing", long_, 1, 1.028, QColor(0x34, 0xC7, 0x59)},
        {"long trail pulsing at 2x", long_, 2, 1.014, QColor(0x8E, 0x8E, 0x93)},
        {"flat", trail({{0, 500}, {10, 500}}), 2, 1, QColor(0x8E, 0x8E, 0x93)},
    };
    // A fractional origin keeps the drawing off the pixel grid, where rounding differences would
    // show.
    const QRectF rect(10.25, 6.5, 120, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](bool kept) {
            // Pixel size scales with ratio, so the logical size stays 140x44 after
            // setDevicePixelRatio.
            QImage image(QSize(140, 44) * c.ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // The translate, scale, translate order scales about (70, 22), the logical centre.
            painter.translate(70, 22);
            painter.scale(c.scale, c.scale);
            painter.translate(-70, -22);
            if (kept) Sparkline::paint(painter, rect, c.points, c.color);
            else reference(painter, rect, c.points, c.color);
            return image;
        };
        const QImage expected = draw(false);
        EXPECT_EQ(draw(true), expected);
        // Painting the same case a second time checks that whatever paint keeps from the first
        // call still gives identical pixels.
        EXPECT_EQ(draw(true), expected) << "drawn again";
    }
}
