/*
 * Builds the Qt side of the popup desktop: a PopupDesktop whose callbacks pick a screen, test for
 * a full-screen window over X11 and create the price, news and prayer panels, which attachPopups
 * then gives to the store's three popup controllers. The screen callback tries the hook's choice,
 * then the primary screen, then the first listed screen, and returns nothing when Qt reports no
 * screen. makeArticleWindow reaches the store only through a guarded pointer, so a store destroyed
 * before the window makes the fetch see a null client instead of a dangling one.
 */
#include "Taldorix/Popups/Views/QtPopupDesktop.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "Taldorix/Popups/NewsPopupController.h"
#include "Taldorix/Popups/PrayerPopupController.h"
#include "Taldorix/Popups/PricePopupController.h"
#include "Taldorix/Popups/Views/NewsArticleWindow.h"
#include "Taldorix/Popups/Views/NewsPopupView.h"
#include "Taldorix/Popups/Views/PopupWindow.h"
#include "Taldorix/Texts/PopupsTexts.h"
#include "Taldorix/Popups/Views/PopupX11.h"
#include "Taldorix/Popups/Views/PrayerPopupView.h"
#include "Taldorix/Popups/Views/PricePopupView.h"
#include "Taldorix/Store/AppStore.h"

namespace qv {
namespace {

// Converts Qt's integer rectangle into CardBounds doubles, in the order x, y, width, height.
CardBounds bounds(const QRect& r) { return {double(r.x()), double(r.y()), double(r.width()), double(r.height())}; }

}  // namespace

// The full geometry and the available geometry, which is what Qt reports as left over after
// reserved areas such as panels.
PopupScreen popupScreen(const QScreen& screen) {
    return {bounds(screen.geometry()), bounds(screen.availableGeometry())};
}

std::shared_ptr<PopupDesktop> makeQtPopupDesktop(QtPopupHooks hooks) {
    auto desktop = std::make_shared<PopupDesktop>();
    auto choose = hooks.popupScreen;
    // The hook is captured by value, so the callback does not depend on the `hooks` argument after
    // this function returns.
    desktop->popupScreen = [choose]() -> std::optional<PopupScreen> {
        QScreen* screen = choose ? choose() : nullptr;
        if (!screen) screen = QGuiApplication::primaryScreen();
        // Reached only when there is no primary screen, for instance while no screen is connected.
        if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().front();
        if (!screen) return std::nullopt;
        return popupScreen(*screen);
    };
    desktop->widgetFrame = hooks.widgetFrame;
    desktop->frontmostIsFullscreen = [](const PopupScreen& screen) {
        // X11 speaks in device pixels of the root window.
        const QScreen* primary = QGuiApplication::primaryScreen();
        // Logical frame to device pixels. With ratio 2, a 1920×1080 frame at (0, 0) becomes
        // 3840×2160; int() truncates fractions. The primary screen's ratio is used for whichever
        // screen is passed.
        const double ratio = primary ? primary->devicePixelRatio() : 1;
        const QRect device(int(screen.frame.x * ratio), int(screen.frame.y * ratio), int(screen.frame.width * ratio),
                           int(screen.frame.height * ratio));
        return PopupX11::otherWindowFullscreen(device);
    };
    // Each call builds a new panel, labelled with the card type's text.
    desktop->makePricePanel = [] {
        return std::make_unique<PopupWindowPanel<PricePanel, PricePopupView, PriceCard>>(Texts::pricePanelLabel);
    };
    desktop->makeNewsPanel = [] {
        return std::make_unique<PopupWindowPanel<NewsPanel, NewsPopupView, NewsCard>>(Texts::newsPanelLabel);
    };
    desktop->makePrayerPanel = [] {
        return std::make_unique<PopupWindowPanel<PrayerPanel, PrayerPopupView, PrayerCard>>(Texts::prayerPanelLabel);
    };
    desktop->openHistory = hooks.openHistory;
    desktop->openNews = hooks.openNews;
    return desktop;
}

// The first two controllers get copies of the shared pointer; the last one takes the argument
// itself.
void attachPopups(AppStore& store, std::shared_ptr<PopupDesktop> desktop) {
    store.popups().setDesktop(desktop);
    store.newsPopups().setDesktop(desktop);
    store.prayerPopups().setDesktop(std::move(desktop));
}

NewsArticleWindow* makeArticleWindow(AppStore& store, const DesktopNews& news) {
    QPointer<AppStore> self(&store);
    // Every fetch asks the store for its market client again, so it gets null once the store is
    // destroyed.
    auto* window = new NewsArticleWindow(news, std::nullopt, true, marketArticleFetch([self] {
                                             return self ? self->api() : nullptr;
                                         }),
                                         store.preferences());
    // A change of language or colours shows in the open window.
    QObject::connect(&store, &AppStore::preferencesChanged, window,
                     [window, self] { if (self) window->setPreferences(self->preferences()); });
    return window;
}

}  // namespace qv
