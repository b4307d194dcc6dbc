// The floating widget's drawing cost and its quiet at rest:
// - paintSixCards: one full paint of the six-card face (background, toolbar, header, six cards
//   with their sparklines, footer), standard and compact, at pixel ratios 1 and 2; the target
//   is under 2 ms of CPU per paint (all threads: Qt's raster engine hands large fills to its
//   thread pool);
// - repaintsAtRest: the live widget on screen while the store ticks 25 times a second with
//   nothing moving; the counter "repaints/s" must stay 0.
// - repaintsWhileMoving: the same with one price move per simulated 10 s, for comparison.
// - pulseFrame: one animation frame of one card after a move (its model rebuilt with the
//   pulse and shake of the moment, then the card repainted on screen), and the same with a
//   step of its colours' fade in every frame;
// - movingFrames: the live face frame by frame (store tick, model, repaints) while all six
//   assets move every 3 s, the pulses and shakes running most of the time.

#include <cmath>
#include <numbers>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "Platform/Appearance.h"
#include "Store/StoreSupport.h"
#include "Taldorix/Widget/RateCardView.h"
#include "Taldorix/Widget/WidgetPainter.h"
#include "Taldorix/Widget/WidgetView.h"

namespace qv::testsupport {
namespace {

AppStore& sixAssets(StoreHarness& h, bool compact) {
    Preferences p;
    p.compact = compact;
    p.assets = {"usd-irt", "eur-irt", "gold-18k", "coin-emami", "tether", "bitcoin"};
    AppStore& store = h.make(p);
    for (int i = 0; i < 40; ++i) {
        const double step = (i % 7) * 35.0 - 100;
        h.applyPrices({{"usd-irt", 61250 + step}, {"eur-irt", 70400 - step}, {"gold-18k", 6825000 + 40 * step},
                       {"coin-emami", 68900000 + 300 * step}, {"tether", 61500 + step}, {"bitcoin", 97350 + step}});
        h.advance(30);
    }
    h.advance(60);
    store.tick(h.clock->now());
    return store;
}

void paintSixCards(benchmark::State& state) {
    StoreHarness h;
    AppStore& store = sixAssets(h, state.range(0) != 0);
    WidgetView view(store, {});
    const WidgetModel model = view.model();
    const int ratio = int(state.range(1));
    QImage image((model.size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintWidgetFace(painter, model);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::string(state.range(0) ? "compact" : "standard") + (ratio == 2 ? " 2x" : " 1x"));
}
BENCHMARK(paintSixCards)->ArgsProduct({{0, 1}, {1, 2}})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Also the model: what the face does for every store signal.
void buildModel(benchmark::State& state) {
    StoreHarness h;
    AppStore& store = sixAssets(h, false);
    WidgetView view(store, {});
    for (auto _ : state) {
        view.refresh();
        benchmark::DoNotOptimize(view.model().cards.size());
    }
}
BENCHMARK(buildModel)->Unit(benchmark::kMillisecond);

void pulseFrame(benchmark::State& state) {
    const bool fading = state.range(0) != 0;
    StoreHarness h;
    AppStore& store = sixAssets(h, false);
    const Preferences p = store.preferences();
    const Palette palette(p, false);
    RateCardInput input = RateCardInput::from(store, "gold-18k", p, palette, true, false, false);
    input.movement = 1;
    const QRectF frame(10, 10, 150, 150);
    QWidget host;
    host.resize(200, 200);
    int paints = 0;
    RateCardView::Hooks hooks;
    hooks.paints = &paints;
    RateCardView card(hooks, &host);
    host.show();
    QApplication::processEvents();
    BadgePulses shakes;
    shakes.record({{"gold-18k", 1}}, input.now);
    int frameIndex = 0;
    for (auto _ : state) {
        // 30 frames of 0.04 s: the shake's 1.2 s, with the pulse and the fade running through it.
        const double t = (frameIndex++ % 30) * 0.04;
        const double s = std::sin(std::numbers::pi * t / 1.2);
        input.pulse = 1 + 0.028 * s * s;
        input.badge = shakes.sample("gold-18k", input.now + t);
        input.strength = fading ? 1 - (frameIndex % 24) / 24.0 : 1;
        card.show(RateCardModel::make(input, frame.size()), frame);
        card.repaint();
    }
    state.counters["paints/frame"] = double(paints) / frameIndex;
    state.SetLabel(fading ? "with a fade step" : "pulse and shake");
}
BENCHMARK(pulseFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void movingFrames(benchmark::State& state) {
    StoreHarness h;
    AppStore& store = sixAssets(h, false);
    WidgetView view(store, {});
    view.show();
    const int before = view.paintCount();
    int frames = 0;
    double step = 0;
    for (auto _ : state) {
        if (frames++ % 75 == 0) {
            state.PauseTiming();
            step += 10;
            h.applyPrices({{"usd-irt", 61250 + step}, {"eur-irt", 70400 - step}, {"gold-18k", 6825000 + 40 * step},
                           {"coin-emami", 68900000 + 300 * step}, {"tether", 61500 + step},
                           {"bitcoin", 97350 + step}});
            state.ResumeTiming();
        }
        h.advance(0.04);
        store.tick(h.clock->now());
        QApplication::processEvents();
        QApplication::processEvents();
    }
    state.counters["paints/frame"] = double(view.paintCount() - before) / frames;
}
BENCHMARK(movingFrames)->Iterations(750)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void repaints(benchmark::State& state, bool moving) {
    StoreHarness h;
    AppStore& store = sixAssets(h, false);
    WidgetView view(store, {});
    view.show();
    // Pulses still queued from the last frame play first.
    for (int i = 0; i < 250; ++i) {
        h.advance(0.04);
        store.tick(h.clock->now());
        QApplication::processEvents();
    }
    const int before = view.paintCount();
    double simulated = 0;
    double price = 61000;
    for (auto _ : state) {
        if (moving) h.applyPrices({{"usd-irt", price += 10}});
        for (int i = 0; i < 250; ++i) {  // 10 s of ticks
            h.advance(0.04);
            store.tick(h.clock->now());
            QApplication::processEvents();
        }
        simulated += 10;
    }
    state.counters["repaints/s"] = (view.paintCount() - before) / simulated;
}
void repaintsAtRest(benchmark::State& state) { repaints(state, false); }
void repaintsWhileMoving(benchmark::State& state) { repaints(state, true); }
BENCHMARK(repaintsAtRest)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(repaintsWhileMoving)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::testsupport

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qv::Appearance::setOverride(qv::Appearance{});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
