/*
 * Assembles the production environment: system clock, Qt sound player, freedesktop notifications,
 * file-backed defaults, network reachability, and an autostart entry that launches this
 * executable. It also sets the live price pipeline, the application folder, the widget snapshot
 * path and the shell hooks. Both updater and configureWindows are left empty.
 */
#include "Taldorix/Store/StoreEnvironment.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include "Platform/Appearance.h"
#include "Platform/Clock.h"
#include "Platform/FreedesktopNotifications.h"
#include "Platform/LoginItem.h"
#include "Platform/Reachability.h"
#include "Platform/Sounds.h"
#include "Platform/UserDefaults.h"
#include "Platform/WidgetFont.h"
#include "Platform/WidgetReloadBus.h"
#include "Taldorix/Market/MarketAPI.h"
#include "Taldorix/Market/MarketConfig.h"
#include "Taldorix/Store/LivePipeline.h"
#include "WidgetCore/NativeWidgetStorage.h"
#include "WidgetCore/Resources.h"

namespace qv {

namespace {

// True only when the running application object is a QGuiApplication. A plain QCoreApplication
// gives false, and so does no application at all, because qobject_cast of null is null.
bool guiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

StoreEnvironment StoreEnvironment::system() {
    StoreEnvironment env;
    env.clock = std::make_shared<SystemClock>();
    env.sounds = std::make_shared<QtSoundPlayer>();
    env.notifications = std::make_shared<FreedesktopNotifications>();
    env.defaults = FileDefaults::standard();
    env.network = std::make_shared<NetworkReachability>();

    AutostartEntry::Options autostart;
    // The autostart command is this program's own path with no arguments.
    autostart.command = {QCoreApplication::applicationFilePath().toStdString()};
    env.loginItem = std::make_shared<AutostartEntry>(std::move(autostart));

    env.pipeline = std::make_shared<LivePipeline>();
    env.folder = market::applicationFolder();
    env.snapshotFile = NativeWidgetStorage::snapshotURL();
    env.reloadWidgets = [] { WidgetReloadSender().reload(); };
    env.catalog = Resources::catalog();
    env.resource = [](std::string_view name) { return Resources::url(name); };
    env.makeMarketAPI = [] { return std::make_unique<market::MarketAPI>(); };
    // Fonts and the clipboard need a GUI application, so both hooks do nothing without one.
    env.registerFonts = [] {
        if (guiApplication()) WidgetFont::registerOnce();
    };
    env.copyText = [](const std::string& text) {
        if (!guiApplication()) return;
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    };
    env.reduceMotion = [] { return Appearance::current().reduceMotion; };
    return env;
}

}  // namespace qv
