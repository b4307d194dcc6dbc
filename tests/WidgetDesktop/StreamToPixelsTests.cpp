// The road of one price on a real desktop: the market service streams a new price, the store
// applies it, and the card on the screen shows it in the next frame, read back from the X
// server's own pixels.

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "Desktop/Desktop.h"
#include "Live/LiveSupport.h"
#include "Platform/Appearance.h"
#include "Taldorix/Widget/RateCardView.h"
#include "Taldorix/Widget/WidgetView.h"
#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

const std::filesystem::path kOutput = QUILLAVEN_WIDGET_OUTPUT;

// A frameless, non-activating tool window holding the face, as the desktop panel does.
class Host : public QWidget {
public:
    Host(AppStore& store) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle(QStringLiteral("quillaven-widget-e2e"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new WidgetView(store, {}, std::nullopt, this);
        layout->addWidget(view);
        setFixedSize(view->sizeHint());
    }
    WidgetView* view;
};

QImage grabCard(const Host& host, const QRect& card) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(host.winId(), card.x(), card.y(), card.width(), card.height()).toImage();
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
    ASSERT_TRUE(live.waitFor([&] { return store.market().rates.count("usd-irt") == 1; }, 5000));

    Host host(store);
    host.move(200, 120);
    host.show();
    const test::WindowId window = host.winId();
    ASSERT_TRUE(test::Desktop::waitUntil([&] { return desktop->isViewable(window); }));
    QApplication::processEvents();
    RateCardView* card = host.view->card("usd-irt");
    ASSERT_NE(card, nullptr);
    const QRect area = card->geometry();
    // The face is drawn once it shows; wait until the server has the card's pixels.
    QImage before;
    ASSERT_TRUE(test::Desktop::waitUntil([&] {
        before = grabCard(host, area);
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
        paintsBefore = host.view->paintCount();
    });
    json::Json item = {{"id", "usd-irt"}, {"price", 71234.0}, {"change_percent", 2.5},
                       {"observed_at", iso8601::format(store.clock().now(), true)}};
    json::Json frame = {{"type", "update"}, {"source", "vantiro"}, {"items", json::Json::array({item})}};
    live.sim->admin("/_sim/stream/send", {{"frame", frame}});
    ASSERT_TRUE(live.waitFor([&] { return applied; }, 5000));
    int turns = 0;
    for (; turns < 4 && host.view->paintCount() == paintsBefore; ++turns) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    EXPECT_GT(host.view->paintCount(), paintsBefore) << "the card repaints before the loop waits again";
    EXPECT_EQ(host.view->model().cards[0].price, "71,234");

    // What the X server shows now differs from before in the card, and stays so.
    QImage after;
    ASSERT_TRUE(test::Desktop::waitUntil([&] {
        after = grabCard(host, area);
        return differingPixels(before, after) > 50;
    }, 3000));
    std::filesystem::create_directories(kOutput);
    after.save(QString::fromStdString((kOutput / "desktop-card-after-stream.png").string()));
    desktop->screenshot(window, (kOutput / "desktop-widget.png").string());

    host.hide();
    store.shutdown();
    Appearance::setOverride(std::nullopt);
}

}  // namespace
}  // namespace qv
