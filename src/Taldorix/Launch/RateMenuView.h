#pragma once

// The tray's menu window: a frameless popup 344 points wide that draws its model and forwards
// each press to the coordinator, the store or the updater. Escape closes it, Ctrl+Q quits.

#include <functional>
#include <string>

#include <QWidget>

#include "Taldorix/Launch/RateMenuModel.h"

class QVBoxLayout;

namespace qv {

class AppStore;
class WindowCoordinator;

// What the menu's items do.
struct RateMenuActions {
    std::function<void()> settings;
    std::function<void()> refresh;
    std::function<void()> calendar;
    std::function<void()> showWidget;
    std::function<void()> showCalendarWidget;
    std::function<void(const std::string& id)> history;
    std::function<void()> hide;
    std::function<void()> resetPosition;
    std::function<void()> converter;
    std::function<void()> checkUpdates;
    std::function<void()> quit;
    std::function<void()> openMaker;

    static RateMenuActions of(AppStore& store, WindowCoordinator& coordinator);
};

class RateMenuWindow : public QWidget {
    Q_OBJECT
public:
    RateMenuWindow(AppStore& store, RateMenuActions actions, QWidget* parent = nullptr);

    const RateMenuModel& model() const { return model_; }
    // Rebuilds from the store now (its signals do it when something shown changed).
    void refresh();
    // Shows the window beside `anchor` (the tray icon's rectangle, or a point), inside the screen.
    void popUp(const QRect& anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    QWidget* tile(const std::string& symbol, const std::string& text, double tint, bool scaleIcon,
                  std::function<void()> action);

    AppStore& store_;
    RateMenuActions actions_;
    RateMenuModel model_;
    QWidget* content_ = nullptr;
};

}  // namespace qv
