#include "Taldorix/Popups/Views/QtPopupDesktop.h"

#include <QGuiApplication>
#include <QScreen>

#include "Taldorix/Popups/Views/NewsPopupView.h"
#include "Taldorix/Popups/Views/PopupWindow.h"
#include "Taldorix/Texts/PopupsTexts.h"
#include "Taldorix/Popups/Views/PopupX11.h"
#include "Taldorix/Popups/Views/PrayerPopupView.h"
#include "Taldorix/Popups/Views/PricePopupView.h"

namespace qv {
namespace {

CardBounds bounds(const QRect& r) { return {double(r.x()), double(r.y()), double(r.width()), double(r.height())}; }

}  // namespace

PopupScreen popupScreen(const QScreen& screen) {
    return {bounds(screen.geometry()), bounds(screen.availableGeometry())};
}

std::shared_ptr<PopupDesktop> makeQtPopupDesktop(QtPopupHooks hooks) {
    auto desktop = std::make_shared<PopupDesktop>();
    auto choose = hooks.popupScreen;
    desktop->popupScreen = [choose]() -> std::optional<PopupScreen> {
        QScreen* screen = choose ? choose() : nullptr;
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().front();
        if (!screen) return std::nullopt;
        return popupScreen(*screen);
    };
    desktop->widgetFrame = hooks.widgetFrame;
    desktop->frontmostIsFullscreen = [](const PopupScreen& screen) {
        // X11 speaks in device pixels of the root window.
        const QScreen* primary = QGuiApplication::primaryScreen();
        const double ratio = primary ? primary->devicePixelRatio() : 1;
        const QRect device(int(screen.frame.x * ratio), int(screen.frame.y * ratio), int(screen.frame.width * ratio),
                           int(screen.frame.height * ratio));
        return PopupX11::otherWindowFullscreen(device);
    };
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

}  // namespace qv
