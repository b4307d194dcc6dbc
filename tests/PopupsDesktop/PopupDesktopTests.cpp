/*
 * Runs the popups against a real X11 desktop reached through Desktop::current(). The controllers
 * run on a fake clock while their windows are real, and the checks read window-manager state,
 * focus, geometry and root-window pixels. A fixture wires a Qt popup desktop into the price
 * controller and records history requests; news and prayer controllers are built per test on the
 * same popup desktop. Covering windows come from a child process of this same executable, and
 * pixel checks compare a window's own rendering with what the screen shows.
 */
#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <functional>
#include <QElapsedTimer>
#include <QImage>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "Support/Fakes/FakeClock.h"
#include "Support/TempFolder.h"
#include "WidgetCore/Json.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Popups/NewsPopupController.h"
#include "Taldorix/Popups/PrayerPopupController.h"
#include "Taldorix/Popups/PricePopupController.h"
#include "Taldorix/Popups/Views/NewsArticleWindow.h"
#include "Taldorix/Popups/Views/NewsPopupView.h"
#include "Taldorix/Popups/Views/PopupWindow.h"
#include "Taldorix/Popups/Views/PopupX11.h"
#include "Taldorix/Popups/Views/PricePopupView.h"
#include "Taldorix/Popups/Views/QtPopupDesktop.h"

namespace qv::test {
namespace {

// Another program's window that covers the screen, stopped with the test.
class CoveringWindow {
public:
    // Starts this same executable with "--covering-window" and the kind. The child gets this
    // process's environment with the desktop's own entries appended.
    CoveringWindow(const Desktop& desktop, const char* kind) {
        QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
        for (const auto& entry : desktop.environment()) environment << QString::fromStdString(entry);
        process_.setEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(), {"--covering-window", kind});
        process_.waitForStarted();
    }
    // Kills the child and waits for it, so its window is gone before the next case or test begins.
    ~CoveringWindow() {
        process_.kill();
        process_.waitForFinished();
    }
    // Polls until a viewable window titled exactly "covering window" is also the active one. On
    // timeout it returns the last viewable match seen, or 0 if none, and callers reject 0.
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

// The hooks route a row click's history request into histories. The price controller runs on the
// fake clock, so its timers move only when a test advances them.
class PopupsOnX11 : public testing::Test {
protected:
    PopupsOnX11() : desktop(*Desktop::current()) {
        QtPopupHooks hooks;
        hooks.openHistory = [this](const std::string& id) { histories.push_back(id); };
        popupDesktop = makeQtPopupDesktop(hooks);
        price.setDesktop(popupDesktop);
    }

    // Returns null when the price controller has no panel or its panel is not a window-backed
    // price panel.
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

    // Animation is off, so the card is opaque and in place at once for the checks below.
    preferences.popupAnimation = false;
    price.present(rows(), preferences);
    PopupWindow* window = priceWindow();
    ASSERT_NE(window, nullptr);
    const WindowId id = window->winId();
    ASSERT_TRUE(Desktop::waitUntil([&] { return desktop.isViewable(id); }));
    EXPECT_TRUE(Desktop::waitUntil([&] { return desktop.hasState(id, "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(desktop.hasState(id, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(desktop.hasState(id, "_NET_WM_STATE_SKIP_PAGER"));
    // 0xFFFFFFFF as the window's desktop is the EWMH value for showing on all desktops.
    EXPECT_EQ(desktop.windowDesktop(id), 0xFFFFFFFFul);
    // Events are processed first, so any focus change caused by showing the card would be visible
    // here.
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop.activeWindow(), WindowId(work.winId()));

    // The card sits at the top right of the screen.
    const auto geometry = desktop.geometry(id);
    ASSERT_TRUE(geometry);
    // On the real screen the card's right edge is at 1280 - 16 = 1264 and its top at 16.
    EXPECT_EQ(geometry->x + geometry->width, 1280 - 16);
    EXPECT_EQ(geometry->y, 16);
    desktop.screenshot(QDir(QCoreApplication::applicationDirPath()).filePath("popup-over-window.png").toStdString());

    // A click on a row acts, and the focus stays where it was.
    ASSERT_TRUE(desktop.click(geometry->x + geometry->width / 2, geometry->y + 12 + 30 + 26));
    // The click lands half way across the card and 12 + 30 + 26 = 68 px below its top. The hook
    // must then record the row's id, the work window must stay active, and the card must close.
    EXPECT_TRUE(Desktop::waitUntil([&] { return !histories.empty(); }));
    EXPECT_EQ(histories, std::vector<std::string>{"usd-irt"});
    EXPECT_EQ(desktop.activeWindow(), WindowId(work.winId()));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !desktop.isViewable(id); }));
}

TEST_F(PopupsOnX11, NothingShowsWhileAnotherProgramIsFullScreen) {
    // Both a full-screen and a normal covering window are expected to make the frontmost check
    // true on the primary screen.
    for (const char* kind : {"fullscreen", "normal"}) {
        CoveringWindow other(desktop, kind);
        const WindowId cover = other.id(desktop);
        ASSERT_NE(cover, 0u) << kind;
        const PopupScreen screen = popupScreen(*QGuiApplication::primaryScreen());
        EXPECT_TRUE(popupDesktop->frontmostIsFullscreen(screen)) << kind;

        // While the screen is covered, the price card is refused, the news item stays queued and
        // unshown, the prayer controller makes no panel, and the covering window keeps focus.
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
    // Each CoveringWindow was killed at the end of its iteration. Only once the frontmost check
    // has turned false is a card presented again, and it must show.
    price.present(rows(), preferences);
    EXPECT_TRUE(price.showing());
}

TEST_F(PopupsOnX11, OurOwnFullScreenWindowDoesNotCount) {
    // A full-screen window of this process, even when active, must not make the frontmost check
    // true.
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
    // Holding the _NET_WM_CM_S0 selection makes the display report a compositor. A window made
    // afterwards fades through real window opacity, here 0.5 within 0.01.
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

using NewsWindowPanel = PopupWindowPanel<NewsPanel, NewsPopupView, NewsCard>;
using PriceWindowPanel = PopupWindowPanel<PricePanel, PricePopupView, PriceCard>;

// The widget's rectangle in screen coordinates, which is the area read back from the root window.
QRect globalRect(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

// How many of a grid of points inside `window` (clear of its rounded corners) show on the
// screen, read from the root window, as the window itself draws them.
int pointsShown(const Desktop& desktop, QWidget& window, int* black = nullptr) {
    // The window's own rendering may hold more pixels than its screen rectangle, so grid points
    // are scaled into the image below.
    const QImage own = window.grab().toImage();
    const QRect r = globalRect(window);
    const std::vector<std::uint32_t> screen = desktop.rootPixels(r.x(), r.y(), r.width(), r.height());
    // A read of the wrong size counts as nothing shown rather than indexing past the buffer.
    if (screen.size() != std::size_t(r.width()) * std::size_t(r.height())) return 0;
    int shown = 0;
    if (black) *black = 0;
    // A 4 × 4 grid at fifths of the width and height gives 16 points that stay away from the edges
    // and rounded corners.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            const int x = r.width() * i / 5, y = r.height() * j / 5;
            const QColor want = own.pixelColor(x * own.width() / r.width(), y * own.height() / r.height());
            const QColor got = QColor::fromRgb(screen[std::size_t(y) * std::size_t(r.width()) + std::size_t(x)]);
            // A point counts as shown when its three channel differences add up to 12 or less; the
            // black count uses an HSV value below 8.
            if (std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                    std::abs(want.blue() - got.blue()) <= 12)
                ++shown;
            if (black && got.value() < 8) ++*black;
        }
    return shown;
}

// Every point of the 4 × 4 grid shown.
constexpr int allPoints = 16;

// Without a compositor the X server keeps no picture of a covered window: a card that comes
// to the front again, or is uncovered, must draw itself at once, not show a black box.
TEST_F(PopupsOnX11, ACardRaisedOrUncoveredShowsItsOwnPixelsWithinAFrame) {
    // The test needs a desktop without a compositor, so PopupX11 must report none.
    ASSERT_FALSE(PopupX11::compositing());
    auto newsPanel = popupDesktop->makeNewsPanel();
    auto pricePanel = popupDesktop->makePricePanel();
    PopupWindow* news = static_cast<NewsWindowPanel*>(newsPanel.get())->window();
    PopupWindow* card = static_cast<PriceWindowPanel*>(pricePanel.get())->window();
    // Both panels share one frame at full opacity, so whichever is in front covers the other
    // entirely.
    const CardBounds frame{700, 120, 330, 216};
    newsPanel->setContent(NewsCard{DesktopNews("101", "Gold market closes early", "Trading hours change", false,
                                               std::nullopt),
                                   preferences, {}, {}});
    pricePanel->setContent(PriceCard{{{"usd-irt", 61250, 1, 60900}, {"aed-irt", 16700, -1, 16800}, {"gold-18k", 4350000, 1, 4300000}},
                                     preferences, PricePopup(), [this] { return clock.now(); }, {}});
    for (auto* panel : {static_cast<PopupPanel*>(newsPanel.get()), static_cast<PopupPanel*>(pricePanel.get())}) {
        panel->setFrame(frame);
        panel->setOpacity(1);
    }
    // Polls in 5 ms event slices until all points match or ms passes. On failure it keeps waiting
    // up to 1 s in total, only to report whether the window caught up late, then records a failure
    // and returns false.
    const auto showsWithin = [&](PopupWindow* window, int ms) {
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (pointsShown(desktop, *window) == allPoints) return true;
        } while (waited.elapsed() < ms);
        int black = 0;
        const int shown = pointsShown(desktop, *window, &black);
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } while (pointsShown(desktop, *window) != allPoints && waited.elapsed() < 1000);
        ADD_FAILURE() << window->accessibleName().toStdString() << ": " << shown << " of " << allPoints
                      << " points shown, " << black << " black, after " << ms << " ms; "
                      << (pointsShown(desktop, *window) == allPoints ? "all" : "still not all") << " after "
                      << waited.elapsed() << " ms";
        return false;
    };
    // One frame at 30 per second, rounded up: 1000 / 30 + 1 = 34 ms.
    const int frameMs = 1000 / 30 + 1;

    // The first showing of each card may take up to 5 s; only the later raises are held to one
    // frame.
    newsPanel->orderFront();
    ASSERT_TRUE(Desktop::waitUntil([&] { return pointsShown(desktop, *news) == allPoints; }, 5000));
    pricePanel->orderFront();
    ASSERT_TRUE(Desktop::waitUntil([&] { return pointsShown(desktop, *card) == allPoints; }, 5000));
    // Three rounds of alternate raises, in which each card must show its own pixels within a
    // frame.
    for (int round = 0; round < 3; ++round) {
        newsPanel->orderFront();  // raised over the price card
        EXPECT_TRUE(showsWithin(news, frameMs)) << "raised, round " << round;
        pricePanel->orderFront();
        EXPECT_TRUE(showsWithin(card, frameMs)) << "price raised, round " << round;
    }
    // Ordering out the front price card uncovers the news card, which must redraw within a frame
    // too.
    pricePanel->orderOut();  // the news card is uncovered
    EXPECT_TRUE(showsWithin(news, frameMs)) << "uncovered";
    desktop.screenshot(QDir(QCoreApplication::applicationDirPath()).filePath("news-uncovered.png").toStdString());
    newsPanel->orderOut();
}

// In a market that moves every 2.5 s a price card is on screen nearly all the time. An
// announcement that arrives meanwhile is seen whole on the screen for its time, and only then
// remembered in the shown-ids file.
TEST_F(PopupsOnX11, AnAnnouncementArrivingWhilePricesMoveIsSeenWholeAndOnlyThenRemembered) {
    testsupport::TempFolder folder;
    const auto file = folder.path() / "news-seen.json";
    NewsPopupController news(file, [&] { return clock.now(); }, [] {});
    news.setDesktop(popupDesktop);
    // The price controller takes the news card's shown frame as an area to keep clear of.
    price.keepClearOf = [&news] { return news.shownFrame(); };
    preferences.language = Language::english;
    WidgetFont::setLanguage(Language::english);  // as the store sets it
    const Instant start = clock.now();
    double usd = 61250;
    const auto move = [&] {
        usd += 40;
        price.present({PopupQuote{"usd-irt", usd, 1, usd - 40}, PopupQuote{"aed-irt", 16700, -1, 16710}},
                      preferences);
    };
    move();
    int checks = 0, seenWhole = 0;
    double lastMove = 0;
    // The loop runs in steps of 0.04 s for 6 s. Prices are presented at once and again every 2.5
    // s, the announcement is ingested once between 0.4 and 0.44 s, and news is ticked on every
    // step.
    for (double t = 0.04; t < 6.0; t += 0.04) {
        clock.advance(0.04);
        const double at = clock.now() - start;
        if (at >= 0.4 && at < 0.44) news.ingest({DesktopNews("101", "Gold market closes early", "Trading hours change",
                                                              false, std::nullopt)},
                                                 clock.now());
        if (at - lastMove >= 2.5) {
            move();
            lastMove = at;
        }
        news.tick(clock.now(), preferences, false);
        QCoreApplication::processEvents();
        // About once a second while the news card is up and before 5.3 s, the screen at its place
        // must match its own pixels, waiting up to 2 s.
        if (news.shown() && at < 5.3 && std::fmod(at, 1.0) < 0.04) {
            // What the screen shows where the news card lies is the news card.
            auto* window = static_cast<NewsWindowPanel*>(news.panel())->window();
            ++checks;
            if (Desktop::waitUntil([&] { return pointsShown(desktop, *window) == allPoints; }, 2000)) ++seenWhole;
            if (checks == 2)
                desktop.screenshot(
                    QDir(QCoreApplication::applicationDirPath()).filePath("news-while-prices-move.png").toStdString());
        }
        // Until 5.39 s the shown-ids file must not exist: the item is written only after its time
        // on screen.
        if (at < 5.39) {
            EXPECT_FALSE(std::filesystem::exists(file)) << "remembered at " << at << " s";
        }
    }
    EXPECT_GE(checks, 4);
    EXPECT_EQ(seenWhole, checks);
    // At the end the file holds exactly the one seen id.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(json::parse(testsupport::slurp(file)), json::parse(R"({"seen":["101"]})"));
    // The hook captured news by reference, so it is cleared before news leaves scope; the font
    // language is then set back.
    price.keepClearOf = nullptr;
    WidgetFont::setLanguage(Language::persian);
}

// The article window as the program shows it, at its own size and made small: one view of
// title, summary and body that fills the window.
TEST_F(PopupsOnX11, TheArticleWindowFillsItselfWithOneScrollView) {
    // Runs in Persian and in English, each with a 14-line body, at a large and a small size.
    for (const char* language : {"fa", "en"}) {
        WidgetFont::setLanguage(Language::fromCode(language));
        Preferences p;
        p.language = Language::fromCode(language);
        const bool fa = p.language == Language::persian;
        const DesktopNews news("42", fa ? "تعطیلی زودهنگام بازار طلا" : "Gold market closes early",
                               fa ? "ساعت کار بازار تغییر می‌کند" : "Trading hours change", true, std::nullopt);
        std::string body;
        for (int i = 0; i < 14; ++i)
            body += fa ? "بازار ظهر پنجشنبه بسته می‌شود و شنبه صبح دوباره باز می‌شود.\n"
                       : "The market closes at noon on Thursday and opens again on Saturday morning.\n";
        NewsArticleWindow window(news, DesktopNewsArticle{"42", news.title, news.summary, body}, false, {}, p);
        for (const QSize size : {QSize(560, 620), QSize(320, 240)}) {
            window.resize(size);
            window.show();
            ASSERT_TRUE(Desktop::waitUntil([&] { return desktop.isViewable(window.winId()); }));
            // Waits for the window manager to apply the size, then 200 ms more for layout before
            // measuring.
            ASSERT_TRUE(Desktop::waitUntil([&] { return window.size() == size; }, 3000));
            QTest::qWait(200);
            auto* scroll = window.findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            // One scroll area fills the whole window, the body text shows no scroll bar of its
            // own, and the outer vertical scroll bar is expected at both sizes.
            EXPECT_EQ(scroll->geometry(), window.rect()) << language;
            EXPECT_FALSE(window.body()->verticalScrollBar()->isVisible()) << language;
            EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << language;
            desktop.screenshot(window.winId(), QDir(QCoreApplication::applicationDirPath())
                                                   .filePath(QString("article-on-desktop-%1-%2x%3.png")
                                                                 .arg(language)
                                                                 .arg(size.width())
                                                                 .arg(size.height()))
                                                   .toStdString());
        }
    }
    WidgetFont::setLanguage(Language::persian);
}

// Tool windows never become active, and Qt shows tooltips only in the active window unless
// told otherwise: a hover alone must show a card's labels.
TEST_F(PopupsOnX11, AHoveredCardShowsItsTooltipWithoutAClick) {
    QWidget work;
    work.setWindowTitle(QStringLiteral("work window"));
    work.setGeometry(60, 60, 400, 300);
    work.show();
    ASSERT_TRUE(Desktop::waitUntil([&] { return desktop.isViewable(work.winId()); }));
    // The work window is made active so that the check after each hover shows focus never moved to
    // a card.
    ASSERT_TRUE(desktop.activate(work.winId()));

    preferences.popupAnimation = false;
    testsupport::TempFolder folder;
    NewsPopupController news(folder.path() / "news-seen.json", [&] { return clock.now(); }, [] {});
    news.setDesktop(popupDesktop);
    news.ingest({DesktopNews("7", "Title", "Summary", false, std::nullopt)}, clock.now());
    news.tick(clock.now(), preferences, false);
    ASSERT_TRUE(news.shown());
    auto* newsView = qobject_cast<NewsPopupView*>(static_cast<NewsWindowPanel*>(news.panel())->window()->content());
    ASSERT_NE(newsView, nullptr);
    ASSERT_TRUE(Desktop::waitUntil([&] { return desktop.isViewable(newsView->window()->winId()); }));

    struct Case {
        const char* name;
        std::function<QWidget*()> show;  // the hovered part
        QString tip;
    };
    // There are two hovered targets: the news card's close button, whose tip is the look's close
    // label, and the price card's content. The price card is reached by dismissing the news card
    // and presenting prices, and show() runs inside the loop, after the previous case.
    const Case cases[] = {
        {"news card's close button", [&] { return newsView->closeButton(); }, newsView->look().closeLabel},
        {"price card",
         [&]() -> QWidget* {
             news.dismiss();
             price.present(rows(), preferences);
             PopupWindow* window = priceWindow();
             Desktop::waitUntil([&] { return window && desktop.isViewable(window->winId()); });
             return window ? window->content() : nullptr;
         },
         QString::fromUtf8("تغییرات در یک نگاه")},
    };
    for (const Case& c : cases) {
        QWidget* target = c.show();
        ASSERT_NE(target, nullptr) << c.name;
        const QPoint centre = target->mapToGlobal(target->rect().center());
        // The pointer goes to 5,5 first, then into the target in two moves one pixel apart, so
        // each case starts a fresh hover seen as motion inside the widget.
        desktop.run({"xdotool", "mousemove", "5", "5"});
        QTest::qWait(100);
        desktop.run({"xdotool", "mousemove", std::to_string(centre.x() - 1), std::to_string(centre.y())});
        desktop.run({"xdotool", "mousemove", std::to_string(centre.x()), std::to_string(centre.y())});
        // The tip must appear with the expected text within 4 s without any click, and the work
        // window must stay active.
        EXPECT_TRUE(Desktop::waitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == c.tip; }, 4000))
            << c.name << ": shown \"" << QToolTip::text().toStdString() << "\"";
        EXPECT_EQ(desktop.activeWindow(), WindowId(work.winId())) << c.name;
        // The tip is hidden so the next case's check cannot pass on this one.
        QToolTip::hideText();
    }
}

}  // namespace
}  // namespace qv::test
