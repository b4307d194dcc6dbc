#pragma once

// The one object that opens, reuses, titles, brings forward and closes every window and the
// two desktop panels, and opens the application's own links. The program entry owns it
// (after the store, before QApplication ends); tests make their own.

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Taldorix/Shell/PanelPlacement.h"
#include "Taldorix/Shell/WindowCatalogue.h"
#include "WidgetCore/DesktopNews.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"
#include "Taldorix/Widget/WidgetActions.h"
#include "WidgetCore/WidgetSize.h"

class QKeyEvent;
class QRect;
class QScreen;
class QTimer;
class QWidget;

namespace qv {

class AppStore;
class CatalogueWindow;
class DesktopPanel;
class UserDefaults;

// Builds each window's content; filled by the windows' own code. A missing factory gives a
// stand-in that shows the window's title.
struct WindowContent {
    std::function<std::unique_ptr<QWidget>()> settings;  // opened on the widgets tab
    std::function<std::unique_ptr<QWidget>(Instant day)> calendar;
    std::function<std::unique_ptr<QWidget>()> converter;  // amount "1", "usd-irt" to "irt"
    std::function<std::unique_ptr<QWidget>(const std::string& assetId)> history;
    std::function<std::unique_ptr<QWidget>(const std::string& noteId)> note;
    std::function<std::unique_ptr<QWidget>(const DesktopNews& news)> news;
    // The floating widget's face, with the coordinator's operations for its buttons; absent:
    // the live WidgetView.
    std::function<std::unique_ptr<QWidget>(const WidgetActions& actions)> widget;
    std::function<std::unique_ptr<QWidget>()> calendarWidget;  // the desktop calendar's face
};

class WindowCoordinator : public QObject {
    Q_OBJECT
public:
    WindowCoordinator(AppStore& store, UserDefaults& defaults, WindowContent content = {},
                      QObject* parent = nullptr);
    ~WindowCoordinator() override;

    // Windows.
    void settings();
    void calendar(std::optional<Instant> date);
    void converter();
    void history(const std::string& id);
    void note(const std::string& id);
    void news(const DesktopNews& news);
    void closeSettings();

    // Re-applies the preferences: titles, then both panels' placement.
    void configure();

    // Panels.
    void show();
    void hide();
    void showCalendarWidget();
    void hideCalendarWidget();
    void resetPosition();

    // The screen popups belong on: the floating widget's, else the primary, else the first.
    QScreen* popupScreen() const;
    // The floating widget's frame (y up) while it is shown.
    std::optional<CardBounds> widgetFrame() const;

    // What the floating widget's buttons do.
    WidgetActions widgetActions();

    // An application link from any sender; false (and nothing opened) unless it is exactly
    // one of ours and names something that exists.
    bool openWidgetURL(std::string_view raw);

    // For tests and the shell: the windows as they are now (null when none).
    CatalogueWindow* settingsWindow() const;
    CatalogueWindow* calendarWindow() const;
    CatalogueWindow* converterWindow() const;
    CatalogueWindow* historyWindow(const std::string& id) const;
    CatalogueWindow* noteWindow(const std::string& id) const;
    CatalogueWindow* newsWindow(const std::string& id) const;
    DesktopPanel* widgetPanel() const { return panel_.get(); }
    DesktopPanel* calendarPanel() const { return calendarPanel_.get(); }

private:
    using WindowMap = std::map<std::string, std::unique_ptr<CatalogueWindow>, std::less<>>;

    std::unique_ptr<CatalogueWindow> makeWindow(WindowKind kind, const std::string& title);
    std::unique_ptr<QWidget> standIn(const std::string& title) const;
    void bringForward(CatalogueWindow& window);
    void windowClosed(CatalogueWindow* window);
    void placeWidgetPanel();
    void placeCalendarPanel();
    void applyPanelBehaviour(DesktopPanel& panel);
    void wirePanel(DesktopPanel& panel);
    Language languageOfStore() const;
    void panelMoved(DesktopPanel& panel, const QRect& frame);
    void savePendingMoves();
    bool panelKey(QKeyEvent* event);
    std::string historyTitle(const std::string& id) const;

    AppStore& store_;
    UserDefaults& defaults_;
    WindowContent content_;
    std::unique_ptr<DesktopPanel> panel_;
    std::unique_ptr<CatalogueWindow> settingsWindow_;
    std::unique_ptr<CatalogueWindow> calendarWindow_;
    std::unique_ptr<DesktopPanel> calendarPanel_;
    std::unique_ptr<CatalogueWindow> converterWindow_;
    WindowMap historyWindows_;
    WindowMap noteWindows_;
    WindowMap newsWindows_;
    // Drags report many moves; the last one is saved shortly after, and at the end.
    std::map<PanelKind, CardBounds> pendingMoves_;
    QTimer* saveTimer_;
};

// The store is made before the coordinator, yet its "configure the windows" hook must reach
// it: the hook goes through this link, which the coordinator is attached to once it exists.
class CoordinatorLink {
public:
    std::function<void()> configureHook() const;
    void attach(WindowCoordinator* coordinator) { *target_ = coordinator; }

private:
    std::shared_ptr<QPointer<WindowCoordinator>> target_ = std::make_shared<QPointer<WindowCoordinator>>();
};

}  // namespace qv
