// The road of one price on a real desktop: the market service streams a new price, the store
// applies it, and the card in the widget's panel shows it in the next frame, read back from the X
// server's own pixels.

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "Desktop/Desktop.h"
#include "Live/LiveSupport.h"
#include "Platform/Appearance.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "Taldorix/Widget/RateCardView.h"
#include "Taldorix/Widget/WidgetView.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

const std::filesystem::path kOutput = QUILLAVEN_WIDGET_OUTPUT;

// The card's pixels as the X server has them, in the panel's coordinates.
QImage grabCard(const QWidget& panel, const QRect& card) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(panel.winId(), card.x(), card.y(), card.width(), card.height()).toImage();
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

TEST(WidgetOnDesktop, AStreamedPriceReachesTheCardsPixelsInTheNextFrame) {
    test::Desktop* desktop = test::Desktop::current();
    ASSERT_NE(desktop, nullptr);
    Appearance::setOverride(Appearance{});

    live::LiveHarness live;
    live.stream({{"update_ms", 600000}});  // the snapshot frame, then only what the test sends
    AppStore& store = live.make();
    store.start();
    // Priced, the start-up poll answered and the stream open at the service with its snapshot
    // sent (the store counts as connected a moment earlier). Frames apply in the order they
    // arrive, so from here only the test's own frame may move the price.
    ASSERT_TRUE(live.waitFor([&] { return store.market().rates.count("usd-irt") == 1; }, 5000));
    ASSERT_TRUE(live.pollsSettled());
    ASSERT_TRUE(live.waitFor([&] {
        const json::Json sessions = live.sessions();
        return sessions.size() == 1 && sessions[0]["open"].get<bool>() && sessions[0]["messages"].get<int>() >= 1;
    }, 5000)) << live.streamStats().dump();

    // The widget in its panel, as the coordinator shows it.
    WindowCoordinator coordinator(store, *live.base.defaults);
    coordinator.show();
    DesktopPanel* panel = coordinator.widgetPanel();
    ASSERT_NE(panel, nullptr);
    WidgetView* view = panel->findChild<WidgetView*>();
    ASSERT_NE(view, nullptr);
    const test::WindowId window = panel->winId();
    ASSERT_TRUE(test::Desktop::waitUntil([&] { return desktop->isViewable(window); }));
    QApplication::processEvents();
    RateCardView* card = view->card("usd-irt");
    ASSERT_NE(card, nullptr);
    const QRect area(card->mapTo(panel, QPoint(0, 0)), card->size());
    // The face is drawn once it shows; wait until the server has the card's pixels.
    QImage before;
    ASSERT_TRUE(test::Desktop::waitUntil([&] {
        before = grabCard(*panel, area);
        return !before.isNull() && differingPixels(before, QImage(before.size(), before.format())) > 100;
    }));

    // The next price, streamed. From the store's applying it, the card must repaint before the
    // event loop next waits for anything: only events already pending are handled, no waiting.
    bool applied = false;
    int paintsBefore = 0;
    QObject::connect(&store, &AppStore::marketChanged, [&] {
        const auto rate = store.market().rates.find("usd-irt");
        if (applied || rate == store.market().rates.end() || rate->second.price != 71234.0) return;
        applied = true;
        paintsBefore = view->paintCount();
    });
    json::Json item = {{"id", "usd-irt"}, {"price", 71234.0}, {"change_percent", 2.5},
                       {"observed_at", iso8601::format(store.clock().now(), true)}};
    json::Json frame = {{"type", "update"}, {"source", "vantiro"}, {"items", json::Json::array({item})}};
    ASSERT_EQ(live.sim->admin("/_sim/stream/send", {{"frame", frame}})["sent"], 1);
    ASSERT_TRUE(live.waitFor([&] { return applied; }, 5000));
    int turns = 0;
    for (; turns < 4 && view->paintCount() == paintsBefore; ++turns) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    EXPECT_GT(view->paintCount(), paintsBefore) << "the card repaints before the loop waits again";
    EXPECT_EQ(view->model().cards[0].price, "71,234");

    // What the X server shows now differs from before in the card, and stays so.
    QImage after;
    ASSERT_TRUE(test::Desktop::waitUntil([&] {
        after = grabCard(*panel, area);
        return differingPixels(before, after) > 50;
    }, 3000));
    std::filesystem::create_directories(kOutput);
    after.save(QString::fromStdString((kOutput / "desktop-card-after-stream.png").string()));
    desktop->screenshot(window, (kOutput / "desktop-widget.png").string());

    coordinator.hide();
    store.shutdown();
    Appearance::setOverride(std::nullopt);
}

}  // namespace
}  // namespace qv
