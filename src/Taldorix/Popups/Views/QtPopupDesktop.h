#pragma once

// The popups' desktop on Qt: screens from QGuiApplication, the full-screen test over X11
// (never true elsewhere), and the three cards in popup windows.

#include <functional>
#include <memory>
#include <optional>

#include "Taldorix/Popups/PopupDesktop.h"

class QScreen;

namespace qv {

class AppStore;
class NewsArticleWindow;

struct QtPopupHooks {
    // The screen for popups (the floating widget's); absent or null: the primary screen.
    std::function<QScreen*()> popupScreen;
    // The floating widget's frame in Qt's screen space while it shows.
    std::function<std::optional<CardBounds>()> widgetFrame;
    std::function<void(const std::string&)> openHistory;
    std::function<void(const DesktopNews&)> openNews;
};

PopupScreen popupScreen(const QScreen& screen);

std::shared_ptr<PopupDesktop> makeQtPopupDesktop(QtPopupHooks hooks);

// Gives the store's three popups their desktop (the shell does this once its windows exist).
void attachPopups(AppStore& store, std::shared_ptr<PopupDesktop> desktop);

// The article window of an announcement, fetching through the store's market client in the
// store's language; the caller owns it.
NewsArticleWindow* makeArticleWindow(AppStore& store, const DesktopNews& news);

}  // namespace qv
