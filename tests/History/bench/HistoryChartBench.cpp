// The history chart's cost: laying out and painting thirty days of 720 hourly points, and a
// pointer move over the chart, which only repaints (the layout is kept).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "Taldorix/History/HistoryChartView.h"
#include "Taldorix/Kit/KitStyle.h"
#include "WidgetCore/Iso8601.h"

namespace qv {
namespace {

HistorySummary thirtyDays() {
    std::vector<HistoryDay> days;
    const Instant start = Instant::fromUnix(1764016200) + -30 * 86400.0;
    for (int i = 0; i < 720; ++i)
        days.emplace_back(iso8601::format(start + i * 3600.0, false),
                          1'000'000 + 40000 * std::sin(i / 40.0) + 5000 * std::sin(i * 1.7));
    return HistorySummary(days);
}

const HistoryChartLook look{QColor(0x1f, 0x8a, 0x5b), QColor(0x8e, 0x8e, 0x93), QColor(0xf5, 0xf6, 0xfa),
                            QColor(0x1c, 0x1c, 0x1e), Qt::LeftToRight};

void layOutAndPaint30Days(benchmark::State& state) {
    const HistorySummary summary = thirtyDays();
    const QFontMetricsF metrics(kit::font(10));
    QImage image(700, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const HistoryChartLayout layout(summary, 30, Language::persian, "jalali", QSizeF(700, 300), metrics);
        image.fill(Qt::white);
        QPainter p(&image);
        paintHistoryChart(p, layout, look, std::nullopt, {});
        benchmark::DoNotOptimize(layout.dots.data());
    }
}
BENCHMARK(layOutAndPaint30Days)->Unit(benchmark::kMillisecond);

// A pointer move: the nearest point, then a repaint with the hover marks and the tooltip;
// the layout stays as it is.
void hoverMove(benchmark::State& state) {
    HistoryChartView view;
    view.resize(740, 340);
    view.setData(thirtyDays(), 30, Language::english, "both");
    view.setLook(look);
    const int runs = (view.layout(), view.layoutRuns());
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    double x = HistoryChartView::margin + 10;
    for (auto _ : state) {
        x = x > 700 ? HistoryChartView::margin + 10 : x + 7;
        view.hoverAt(QPointF(x, 150));
        view.render(&image);
    }
    if (view.layoutRuns() != runs) state.SkipWithError("a pointer move laid the chart out again");
}
BENCHMARK(hoverMove)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
