/*
 * Keeps the tray icon's tooltip on the store's price text and its context menu in the current
 * language, rebuilding the menu on each preferences change. A click opens the rate menu window,
 * made on first use and reused after; close() hides all of it at shutdown.
 */
#include "Taldorix/Launch/Tray.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Launch/MenuText.h"
#include "Taldorix/Launch/RateMenuView.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Texts/ShellTexts.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "WidgetCore/Preferences.h"

namespace qv {

// menu_ is declared before icon_, so the icon is destroyed first and never outlives the context
// menu it points to.
Tray::Tray(AppStore& store, WindowCoordinator& coordinator, QObject* parent)
    : QObject(parent), store_(store), coordinator_(coordinator), menu_(std::make_unique<QMenu>()) {
    icon_ = std::make_unique<QSystemTrayIcon>();
    // The accent reads on light and dark trays alike.
    icon_->setIcon(kit::symbolIcon("chart.line.uptrend.xyaxis", 22, Palette(store_.preferences(), false).accent));
    icon_->setContextMenu(menu_.get());
    // activated takes an int because the header only forward-declares QSystemTrayIcon and cannot
    // name its enum.
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { activated(int(reason)); });
    connect(&store_, &AppStore::marketChanged, this, &Tray::retitle);
    connect(&store_, &AppStore::catalogChanged, this, &Tray::retitle);
    connect(&store_, &AppStore::preferencesChanged, this, &Tray::refresh);
    refresh();
    icon_->show();
}

// Defined here, where RateMenuWindow is complete, so the unique_ptr can delete it.
Tray::~Tray() = default;

void Tray::close() {
    menu_->close();
    if (window_) window_->close();
    icon_->hide();
}

void Tray::retitle() {
    // The tooltip shows as rich text where it looks like markup; prices never are.
    icon_->setToolTip(QString::fromStdString(store_.menuTitle()).toHtmlEscaped());
}

void Tray::refresh() {
    retitle();
    const Language language = store_.preferences().language;
    const auto text = [language](Texts::Shell key) { return menuText(Texts::qtext(language, key)); };
    // Clearing first keeps a language change from leaving the old entries beside the new ones.
    menu_->clear();
    menu_->setLayoutDirection(language.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    menu_->addAction(text(Texts::Shell::showFloating), this, [this] { coordinator_.show(); });
    menu_->addAction(text(Texts::Shell::calendarWidget), this, [this] { coordinator_.showCalendarWidget(); });
    menu_->addAction(text(Texts::Shell::calendar), this, [this] { coordinator_.calendar(std::nullopt); });
    menu_->addAction(text(Texts::Shell::converter), this, [this] { coordinator_.converter(); });
    menu_->addAction(text(Texts::Shell::settingsCommand), this, [this] { coordinator_.settings(); });
    menu_->addSeparator();
    menu_->addAction(text(Texts::Shell::refresh), this, [this] { store_.reconnect(); });
    menu_->addAction(text(Texts::Shell::hide), this, [this] { coordinator_.hide(); });
    menu_->addAction(text(Texts::Shell::resetPosition), this, [this] { coordinator_.resetPosition(); });
    menu_->addAction(text(Texts::Shell::checkUpdates), this, [this] { store_.updater().check(true); });
    menu_->addSeparator();
    QAction* quit = menu_->addAction(text(Texts::Shell::quit), qApp, &QCoreApplication::quit);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void Tray::openMenu(const QRect& anchor) {
    // Made on the first open and reused after.
    if (!window_) window_ = std::make_unique<RateMenuWindow>(store_, RateMenuActions::of(store_, coordinator_));
    window_->popUp(anchor);
}

void Tray::activated(int reason) {
    // Other reasons, such as a context-menu request or a double-click, are ignored here.
    if (reason != QSystemTrayIcon::Trigger) return;
    const QRect area = icon_->geometry();
    // Trays that report an invalid or empty rectangle get a 1 by 1 rectangle at the pointer
    // instead.
    openMenu(area.isValid() && !area.isEmpty() ? area : QRect(QCursor::pos(), QSize(1, 1)));
}

}  // namespace qv
