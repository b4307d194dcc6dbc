#pragma once

// The running program: the launch sequence (design files, the running-copy decision, the
// self-installation, the private folder, the instance lock, the store, the first windows;
// after the widget's first paint the store's start, the widget registration, the tray, the
// early links, the ready marker) and what it answers for
// the rest of its life (links, reopen, sleep and wake, screens, signals, quit). It owns the
// store, the window coordinator and everything around them, and shuts them down in order.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include "Taldorix/Install/Startup.h"
#include "Taldorix/Launch/InstanceLock.h"
#include "Taldorix/Launch/LinkQueue.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "WidgetCore/Language.h"

namespace qv {

class AppStore;
class Notifications;
class ScreenChanges;
struct NotificationResponse;
class ApplicationService;
class NativeWidgetInstallation;
class SignalPipe;
class SleepMonitor;
class Tray;
class UserDefaults;

class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(LaunchOptions options, QObject* parent = nullptr);
    ~Program() override;

    // Runs the launch. A value: the process ends now with that code (a hand-over, a failure,
    // or the installed copy carrying on); none: the program runs, enter the event loop.
    std::optional<int> launch();

    // Links from any sender: queued until the first windows are open, then opened.
    void openUrls(const QStringList& links);
    // The running copy brought forward: the Settings window.
    void reopen();
    // Stops the store, closes popups and windows and gives up the bus name; then the lock.
    void shutdown();

    bool ready() const { return ready_; }
    AppStore* store() const { return store_.get(); }
    WindowCoordinator* coordinator() const { return coordinator_.get(); }

protected:
    // The floating widget's first paint, after which the launch finishes (with
    // TALDORIX_REPORT_FIRST_PAINT set it is reported, for the benchmark).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<int> decideRunningCopy();
    std::optional<int> takeLock();
    void makeStore();
    void openFirstWindows();
    void finishLaunch();
    void watchSystem();
    void writeReadyMarker();
    void open(const std::string& link);
    void say(const std::string& text) const;
    // A start that ends with a failure: standard error, and an alert where a desktop shows.
    void fail(const std::string& text) const;
    void answer(const NotificationResponse& response);

    LaunchOptions options_;
    std::filesystem::path folder_;
    Language language_;
    QDBusConnection bus_;
    InstanceLock lock_;
    LinkQueue pending_;
    bool ready_ = false;
    bool shutDown_ = false;
    bool widgetPainted_ = false;
    bool launched_ = false;
    std::string installError_;

    std::shared_ptr<UserDefaults> defaults_;
    std::shared_ptr<Notifications> notifications_;
    CoordinatorLink link_;
    std::unique_ptr<AppStore> store_;
    std::unique_ptr<WindowCoordinator> coordinator_;
    std::unique_ptr<ApplicationService> service_;
    std::unique_ptr<NativeWidgetInstallation> registration_;
    std::unique_ptr<Tray> tray_;
    std::unique_ptr<SleepMonitor> sleep_;
    std::unique_ptr<SignalPipe> signals_;
    std::unique_ptr<ScreenChanges> screens_;
};

}  // namespace qv
