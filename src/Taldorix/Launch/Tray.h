#pragma once

// The tray icon: its tooltip carries the price text; a click opens the menu window near the
// icon (at the pointer when the tray gives no rectangle), and a plain menu with the main
// actions serves trays that only show menus.

#include <memory>

#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace qv {

class AppStore;
class RateMenuWindow;
class WindowCoordinator;

class Tray : public QObject {
    Q_OBJECT
public:
    Tray(AppStore& store, WindowCoordinator& coordinator, QObject* parent = nullptr);
    ~Tray() override;

    // Hides the icon and the menu window (at shutdown).
    void close();

    // Opens the menu window beside `anchor` (global, y down: the icon's rectangle or a point).
    void openMenu(const QRect& anchor);

    QSystemTrayIcon* icon() const { return icon_.get(); }
    QMenu* contextMenu() const { return menu_.get(); }
    RateMenuWindow* menuWindow() const { return window_.get(); }

private:
    void refresh();
    void retitle();
    void activated(int reason);

    AppStore& store_;
    WindowCoordinator& coordinator_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<RateMenuWindow> window_;
};

}  // namespace qv
