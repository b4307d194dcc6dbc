#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "Support/Fakes/FakeClock.h"
#include "Support/TempFolder.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "Taldorix/Popups/PrayerPopupController.h"
#include "Taldorix/Popups/PricePopupController.h"
#include "Taldorix/Popups/Views/PopupWindow.h"
#include "Taldorix/Popups/Views/PricePopupView.h"
#include "Taldorix/Popups/Views/QtPopupDesktop.h"

namespace qv::test {
namespace {

// Another program's window that covers the screen, stopped with the test.
class CoveringWindow {
public:
    CoveringWindow(const Desktop& desktop, const char* kind) {
        QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
        for (const auto& entry : desktop.environment()) environment << QString::fromStdString(entry);
        process_.setEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(), {"--covering-window", kind});
        process_.waitForStarted();
    }
    ~CoveringWindow() {
        process_.kill();
        process_.waitForFinished();
    }
    WindowId id(const Desktop& desktop) const {
        WindowId found = 0;
        Desktop::waitUntil([&] {
            const auto windows = desktop.findWindows("^covering window$");
            for (WindowId w : windows)
                if (desktop.isViewable(w)) found = w;
            return found != 0 && desktop.activeWindow() == found;
        });
        return found;
    }

private:
    QProcess process_;
};

std::vector<PopupQuote> rows() { return {PopupQuote{"usd-irt", 61250, 1, 60900}}; }

class PopupsOnX11 : public testing::Test {
protected:
    PopupsOnX11() : desktop(*Desktop::current()) {
        QtPopupHooks hooks;
        hooks.openHistory = [this](const std::string& id) { histories.push_back(id); };
        popupDesktop = makeQtPopupDesktop(hooks);
        price.setDesktop(popupDesktop);
    }

    PopupWindow* priceWindow() const {
        auto* panel = dynamic_cast<PopupWindowPanel<PricePanel, PricePopupView, PriceCard>*>(price.panel());
        return panel ? panel->window() : nullptr;
    }

    Desktop& desktop;
    FakeClock clock;
    std::shared_ptr<PopupDesktop> popupDesktop;
    PricePopupController price{clock};
    std::vector<std::string> histories;
    Preferences preferences;
};

TEST_F(PopupsOnX11, APopupNeverTakesFocusAndStaysAboveOnEveryDesktop) {
    QWidget work;
    work.setWindowTitle(QStringLiteral("work window"));
    work.resize(400, 300);
    work.move(100, 100);
    work.show();
    ASSERT_TRUE(Desktop::waitUntil([&] { return desktop.isViewable(work.winId()); }));
    ASSERT_TRUE(desktop.activate(work.winId()));

    preferences.popupAnimation = false;
    price.present(rows(), preferences);
    PopupWindow* window = priceWindow();
    ASSERT_NE(window, nullptr);
    const WindowId id = window->winId();
    ASSERT_TRUE(Desktop::waitUntil([&] { return desktop.isViewable(id); }));
    EXPECT_TRUE(Desktop::waitUntil([&] { return desktop.hasState(id, "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(desktop.hasState(id, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(desktop.hasState(id, "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_EQ(desktop.windowDesktop(id), 0xFFFFFFFFul);
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop.activeWindow(), WindowId(work.winId()));

    // The card sits at the top right of the screen.
    const auto geometry = desktop.geometry(id);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->x + geometry->width, 1280 - 16);
    EXPECT_EQ(geometry->y, 16);
    desktop.screenshot(QDir(QCoreApplication::applicationDirPath()).filePath("popup-over-window.png").toStdString());

    // A click on a row acts, and the focus stays where it was.
    ASSERT_TRUE(desktop.click(geometry->x + geometry->width / 2, geometry->y + 12 + 30 + 26));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !histories.empty(); }));
    EXPECT_EQ(histories, std::vector<std::string>{"usd-irt"});
    EXPECT_EQ(desktop.activeWindow(), WindowId(work.winId()));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !desktop.isViewable(id); }));
}

TEST_F(PopupsOnX11, NothingShowsWhileAnotherProgramIsFullScreen) {
    for (const char* kind : {"fullscreen", "normal"}) {
        CoveringWindow other(desktop, kind);
        const WindowId cover = other.id(desktop);
        ASSERT_NE(cover, 0u) << kind;
        const PopupScreen screen = popupScreen(*QGuiApplication::primaryScreen());
        EXPECT_TRUE(popupDesktop->frontmostIsFullscreen(screen)) << kind;

        price.present(rows(), preferences);
        EXPECT_FALSE(price.showing()) << kind;

        testsupport::TempFolder folder;
        int chimes = 0;
        NewsPopupController news(folder.path() / "news-seen.json", [&] { return clock.now(); }, [&] { ++chimes; });
        news.setDesktop(popupDesktop);
        news.ingest({DesktopNews("7", "Title", "Summary", false, std::nullopt)}, clock.now());
        news.tick(clock.now(), preferences, false);
        EXPECT_FALSE(news.shown()) << kind;
        EXPECT_TRUE(news.queue().hasPending()) << kind;

        PrayerPopupController prayer(clock);
        prayer.setDesktop(popupDesktop);
        prayer.present(PrayerMoment{"fajr", clock.now()}, preferences);
        EXPECT_FALSE(prayer.panel()) << kind;
        EXPECT_EQ(desktop.activeWindow(), cover) << kind;
    }
    // With the other program gone, cards show again.
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return !popupDesktop->frontmostIsFullscreen(popupScreen(*QGuiApplication::primaryScreen()));
    }));
    price.present(rows(), preferences);
    EXPECT_TRUE(price.showing());
}

TEST_F(PopupsOnX11, OurOwnFullScreenWindowDoesNotCount) {
    QWidget mine;
    mine.setWindowTitle(QStringLiteral("our own full screen"));
    mine.showFullScreen();
    ASSERT_TRUE(Desktop::waitUntil([&] { return desktop.hasState(mine.winId(), "_NET_WM_STATE_FULLSCREEN"); }));
    desktop.activate(mine.winId());
    EXPECT_FALSE(popupDesktop->frontmostIsFullscreen(popupScreen(*QGuiApplication::primaryScreen())));
}

TEST_F(PopupsOnX11, TheFadeUsesWindowOpacityOnlyUnderACompositor) {
    {
        PopupWindow plain("Quillaven news");
        EXPECT_FALSE(plain.fades());
    }
    auto compositor = desktop.holdSelection("_NET_WM_CM_S0");
    ASSERT_TRUE(compositor);
    PopupWindow faded("Quillaven news");
    EXPECT_TRUE(faded.fades());
    faded.setCardFrame({200, 200, 280, 216});
    faded.setCardOpacity(0.5);
    faded.orderFront();
    EXPECT_TRUE(faded.isVisible());
    EXPECT_NEAR(faded.windowOpacity(), 0.5, 0.01);
}

}  // namespace
}  // namespace qv::test
