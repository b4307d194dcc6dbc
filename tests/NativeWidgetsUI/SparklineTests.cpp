#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QPainter>

#include "NativeWidgetsUI/Kit/Sparkline.h"

using namespace qv;

namespace {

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
    const Case cases[] = {
        {"empty", {}, {}},
        {"one point", trail({{0, 5}}), {}},
        {"last not later than first", trail({{10, 5}, {20, 6}, {10, 7}}), {}},
        {"rising", trail({{0, 10}, {50, 15}, {100, 20}}), {{0, 37}, {50, 20}, {100, 3}}},
        {"flat runs through the middle", trail({{0, 500}, {10, 500}}), {{0, 20}, {100, 20}}},
        {"not finite", trail({{0, 1}, {5, INFINITY}, {10, 2}}), {}},
    };
    for (const auto& c : cases) {
        const auto got = Sparkline::coordinates(c.points, size);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x(), c.expected[i].x(), 1e-9) << c.name << " " << i;
            EXPECT_NEAR(got[i].y(), c.expected[i].y(), 1e-9) << c.name << " " << i;
        }
    }
}

TEST(Sparkline, CurveStaysWithinItsPointsAndAreaClosesToTheBottom) {
    const auto points = Sparkline::coordinates(trail({{0, 10}, {10, 30}, {20, 29}, {30, 10}, {40, 12}}), {200, 60});
    const QPainterPath curve = Sparkline::curve(points);
    ASSERT_FALSE(curve.isEmpty());
    // Monotone: nothing above the highest point or below the lowest.
    const QRectF box = curve.boundingRect();
    EXPECT_GE(box.top(), 3 - 1e-9);
    EXPECT_LE(box.bottom(), 57 + 1e-9);
    const QPainterPath area = Sparkline::area(points, QRectF(0, 0, 200, 60));
    EXPECT_DOUBLE_EQ(area.boundingRect().bottom(), 60);

    // Two neighbours at the same moment: no curve and no area, but the dot still has its place.
    const auto stuck = Sparkline::coordinates(trail({{0, 1}, {5, 2}, {5, 3}, {9, 4}}), {90, 30});
    ASSERT_EQ(stuck.size(), 4u);
    EXPECT_TRUE(Sparkline::curve(stuck).isEmpty());
    EXPECT_TRUE(Sparkline::area(stuck, QRectF(0, 0, 90, 30)).isEmpty());
    EXPECT_TRUE(Sparkline::area({}, QRectF(0, 0, 90, 30)).isEmpty());

    QImage image(90, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Sparkline::paint(painter, QRectF(0, 0, 90, 30), trail({{0, 1}, {5, 2}, {5, 3}, {9, 4}}), Qt::red);
    painter.end();
    EXPECT_GT(qAlpha(image.pixel(88, 3)), 0) << "the dot on the last point";
}
