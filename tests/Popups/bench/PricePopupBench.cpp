// The price card's cost per animation frame: six rows counting up, painted at 1/30 s steps
// (the goal is under 2 ms a frame), on its own and as its window repaints it (the frame's
// rows painted and handed to the window system), and whether its timer has stopped once the
// rows settle.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include "Support/Fakes/FakeClock.h"
#include "Taldorix/Popups/Views/PricePopupView.h"

namespace qv {
namespace {

PriceCard sixRows(FakeClock& clock) {
    Preferences p;
    p.language = Language::persian;
    PricePopup popup;
    popup.record({{"usd-irt", 61250, 1, 60900},
                  {"eur-irt", 66400, -1, 66900},
                  {"gold-18k", 4350000, 1, 4300000},
                  {"btc-usd", 97210.5, -1, 98000},
                  {"coin-emami", 52800000, 1, 52100000},
                  {"aed-irt", 16700, 1, 16650}},
                 clock.now());
    return PriceCard{popup.quotes(), p, popup, [&clock] { return clock.now(); }, {}};
}

void paintCountingFrame(benchmark::State& state) {
    FakeClock clock;
    const Instant start = clock.now();
    PricePopupView view(sixRows(clock));
    view.resize(int(PricePopup::size(6, false).width), 6 * 52 + 60);
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int frame = 0;
    for (auto _ : state) {
        // Frames through the count-up and the bounce (0.25 s to 1.6 s).
        clock.set(start + 0.25 + (frame++ % 40) / 30.0);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paintCard(painter);
    }
}
BENCHMARK(paintCountingFrame)->Unit(benchmark::kMillisecond);

// Adds up the area of the view's paint events.
class PaintedArea : public QObject {
public:
    double pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += double(r.width()) * r.height();
        return false;
    }
};

void windowFrame(benchmark::State& state) {
    FakeClock clock;
    const Instant start = clock.now();
    PricePopupView view(sixRows(clock));
    view.resize(int(PricePopup::size(6, false).width), 6 * 52 + 60);
    view.show();
    QApplication::processEvents();
    PaintedArea painted;
    view.installEventFilter(&painted);
    int frame = 0;
    for (auto _ : state) {
        // Each frame of the count-up and the bounce (0.25 s to 1.85 s), then again.
        clock.set(start + 0.25 + (frame++ % 48) / 30.0);
        view.frame();
        QApplication::sendPostedEvents();
    }
    state.counters["painted share"] =
        painted.pixels / (double(view.width()) * view.height() * double(state.iterations()));
}
BENCHMARK(windowFrame)->Unit(benchmark::kMillisecond);

void timerAfterSettling(benchmark::State& state) {
    FakeClock clock;
    for (auto _ : state) {
        PricePopupView view(sixRows(clock));
        const bool runningWhileCounting = view.animating();
        clock.advance(3);
        QApplication::processEvents();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (view.animating() && std::chrono::steady_clock::now() < deadline) QApplication::processEvents();
        state.counters["running while counting"] = runningWhileCounting;
        state.counters["running once settled"] = view.animating();
    }
}
BENCHMARK(timerAfterSettling)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
