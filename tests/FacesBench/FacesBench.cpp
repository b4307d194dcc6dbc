/*
 * Benchmarks the rates and calendar widget faces with Google Benchmark, for several widget
 * families and the fa and en languages. It either builds the view model alone or paints the whole
 * entry into an image. Each registration binds one of the two functions to a calendar flag, a
 * family and a language. main falls back to Qt's offscreen platform when none is set, and
 * FACES_SERIAL caps Qt's global thread pool at one thread.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include "FaceFixtures.h"
#include "NativeWidgetsUI/Calendar/NativeCalendarModel.h"
#include "NativeWidgetsUI/Rates/NativeRatesModel.h"
#include "NativeWidgetsUI/WidgetEntry.h"
#include "Platform/Appearance.h"

using namespace qv;

namespace {

// One timeline entry: the whole widget (background, model, face) painted into a 2x image.
void paint(benchmark::State& state, bool calendar, WidgetFamily family, const char* language) {
    const WidgetSnapshot snapshot = test::faceSnapshot(language, 7);
    const Instant date = test::faceDate();
    const QSizeF size = familySize(family);
    // The image is twice the family's logical size with a device pixel ratio of 2, so painting in
    // logical coordinates fills the whole image.
    QImage image(int(size.width() * 2), int(size.height() * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    const Appearance appearance;
    for (auto _ : state) {
        // Cleared on each iteration, so every pass paints onto the same empty canvas.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QRectF rect(QPointF(0, 0), size);
        if (calendar)
            WidgetEntry::paintCalendar(painter, rect, snapshot, date, family == WidgetFamily::large, appearance);
        else
            WidgetEntry::paintRates(painter, rect, snapshot, date, family, false, false, appearance);
        // The painter is ended before the bits are read, so its drawing is complete.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The view model alone (texts, frames, colours, links), without drawing.
void model(benchmark::State& state, bool calendar, WidgetFamily family, const char* language) {
    const WidgetSnapshot snapshot = test::faceSnapshot(language, 7);
    const Instant date = test::faceDate();
    // The model gets the family size minus the entry padding on every side.
    const QSizeF size = familySize(family) - QSizeF(2 * kEntryPadding, 2 * kEntryPadding);
    for (auto _ : state) {
        if (calendar)
            benchmark::DoNotOptimize(NativeCalendarModel::make(snapshot, {date, family == WidgetFamily::large, false}, size));
        else
            benchmark::DoNotOptimize(NativeRatesModel::make(
                snapshot, {date, family == WidgetFamily::small, family == WidgetFamily::large, false, false, false}, size));
    }
}

}  // namespace

BENCHMARK_CAPTURE(model, rates_large_fa, false, WidgetFamily::large, "fa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(model, calendar_large_fa, true, WidgetFamily::large, "fa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, rates_small_fa, false, WidgetFamily::small, "fa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, rates_medium_fa, false, WidgetFamily::medium, "fa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, rates_large_fa, false, WidgetFamily::large, "fa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, rates_large_en, false, WidgetFamily::large, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, calendar_medium_fa, true, WidgetFamily::medium, "fa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, calendar_large_fa, true, WidgetFamily::large, "fa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, calendar_large_en, true, WidgetFamily::large, "en")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set only when the variable is empty, so a platform given in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("FACES_SERIAL")) QThreadPool::globalInstance()->setMaxThreadCount(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
