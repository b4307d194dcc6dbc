#include "Taldorix/Launch/Program.h"

#include <iostream>

#include <QApplication>
#include <QGuiApplication>
#include <QDateTime>
#include <QTimer>

#include "Platform/Notifications.h"
#include "Platform/SleepMonitor.h"
#include "Platform/UserDefaults.h"
#include "Taldorix/Async/LastTurns.h"
#include "Taldorix/Kit/Accessibility.h"
#include "Taldorix/Kit/Alert.h"
#include "Taldorix/Launch/ApplicationService.h"
#include "Taldorix/Launch/NotificationAnswer.h"
#include "Taldorix/Launch/RunningCopy.h"
#include "Taldorix/Launch/ScreenChanges.h"
#include "Taldorix/Launch/SignalPipe.h"
#include "Taldorix/Launch/Tray.h"
#include "Taldorix/Launch/WindowFactories.h"
#include "Taldorix/Install/Installation.h"
#include "Taldorix/Market/MarketConfig.h"
#include "Taldorix/Popups/Views/QtPopupDesktop.h"
#include "Taldorix/Registration/NativeWidgetInstallation.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Store/StoreEnvironment.h"
#include "Taldorix/Texts/ShellTexts.h"
#include "Taldorix/Updater/UpdateRecovery.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/BundleInfo.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {

namespace {

constexpr int handOverWaitMs = 5000;     // a copy that took the lock an instant ago may not own its name yet
constexpr auto replacedCopyWait = std::chrono::milliseconds(12000);
constexpr auto replacedCopyPoll = std::chrono::milliseconds(100);
constexpr int firstPaintWait = 1000;  // ms; the rest of the launch waits no longer for the widget

// The interface language before the store runs: the saved settings' choice.
Language savedLanguage(const std::filesystem::path& folder) {
    try {
        if (auto text = PrivateFiles::read(folder / "settings.json", AppStore::settingsLimit))
            return Preferences::fromJson(json::parse(*text)).language;
    } catch (const std::exception&) {
    }
    return Preferences().language;
}

}  // namespace

Program::Program(LaunchOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      folder_(market::applicationFolder()),
      language_(savedLanguage(folder_)),
      bus_(QDBusConnection::sessionBus()) {}

Program::~Program() {
    shutdown();
    tray_.reset();
    coordinator_.reset();
    link_.attach(nullptr);
    store_.reset();
    registration_.reset();
    lock_.release();
}

void Program::say(const std::string& text) const { std::cerr << text << '\n'; }

void Program::fail(const std::string& text) const {
    say(text);
    // Started from the desktop's menu, nobody reads standard error: the alert says it there.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    kit::Alert alert(nullptr, {Texts::qtext(language_, Texts::Shell::startFailed), QString::fromStdString(text),
                               Texts::qtext(language_, Texts::Shell::ok), {}});
    alert.exec();
}

std::optional<int> Program::launch() {
    QApplication::setQuitOnLastWindowClosed(false);
    if (const auto code = updater::recoverInterruptedUpdate()) return code;
    kit::installAccessibility();
    Startup::Steps steps = Startup::Steps::system();
    if (const auto problem = steps.designProblem()) {
        fail(*problem);
        return 1;
    }
    if (!options_.startupOnly)
        if (auto code = decideRunningCopy()) return code;

    steps.designProblem = [] { return std::optional<std::string>(); };
    const Startup::Outcome outcome = Startup::begin(options_, steps);
    if (!outcome.message.empty()) {
        if (outcome.exitCode.value_or(0) != 0) fail(outcome.message);
        else say(outcome.message);
    }
    if (outcome.exitCode) return outcome.exitCode;
    installError_ = outcome.installError;

    makePrivateFolder(folder_);  // a failure shows at the lock
    // The command line is one delivery, held to the same cap as a hand-over's.
    std::vector<std::string> links;
    for (const QString& argument : options_.arguments) links.push_back(argument.toStdString());
    pending_.add(links);
    if (auto code = takeLock()) return code;

    makeStore();
    openFirstWindows();
    watchSystem();
    // What can wait (the market client and its certificates, the stream, the updater, the
    // registration, the tray, the early links) follows the widget's first paint.
    if (widgetPainted_) finishLaunch();
    else QTimer::singleShot(firstPaintWait, this, &Program::finishLaunch);
    return std::nullopt;
}

std::optional<int> Program::decideRunningCopy() {
    const qint64 pid = serviceOwnerProcess(bus_);
    if (pid <= 0) return std::nullopt;
    const auto home = Installation::Environment::system().home;
    RunningCopy copy;
    copy.runningBundle = RunningCopy::bundleOfProcess(pid);
    copy.installLocation = Installation::location(home);
    copy.ownBundle = BundleInfo::running();
    copy.ownVersion = Build::version();
    copy.installedVersion = RunningCopy::installedVersionAt(copy.installLocation);
    switch (copy.decide()) {
    case RunningCopy::Decision::carryOn: return std::nullopt;
    case RunningCopy::Decision::handOver: {
        const bool answered = handOver(bus_, options_.arguments, handOverWaitMs);
        if (answered) say(Texts::text(language_, Texts::Shell::handedOver));
        else fail(Texts::text(language_, Texts::Shell::noAnswer));
        return answered ? 0 : 1;
    }
    case RunningCopy::Decision::replace: break;
    }
    askToQuit(bus_);
    if (RunningCopy::waitForQuit([pid] { return !RunningCopy::running(pid); }, replacedCopyWait, replacedCopyPoll))
        return std::nullopt;
    kit::Alert alert(nullptr, {Texts::qtext(language_, Texts::Shell::previousStillRunning),
                               Texts::qtext(language_, Texts::Shell::closePreviousAndRetry),
                               Texts::qtext(language_, Texts::Shell::ok), {}});
    alert.exec();
    return 1;
}

std::optional<int> Program::takeLock() {
    switch (lock_.acquire(folder_)) {
    case InstanceLock::Result::held: break;
    case InstanceLock::Result::busy: {
        // The holder is the running copy (it may own its bus name an instant later).
        const bool answered = handOver(bus_, options_.arguments, handOverWaitMs);
        if (answered) say(Texts::text(language_, Texts::Shell::handedOver));
        else fail(Texts::text(language_, Texts::Shell::noAnswer));
        return answered ? 0 : 1;
    }
    case InstanceLock::Result::failed:
        handOver(bus_, options_.arguments, 0);
        fail(Texts::format(language_, Texts::Shell::lockFailed, {lock_.error()}));
        return 1;
    }
    service_ = std::make_unique<ApplicationService>(bus_);
    connect(service_.get(), &ApplicationService::showRequested, this, &Program::reopen);
    connect(service_.get(), &ApplicationService::urlsReceived, this, &Program::openUrls);
    connect(service_.get(), &ApplicationService::quitRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    service_->publish();  // without a session bus the lock alone decides
    return std::nullopt;
}

void Program::makeStore() {
    StoreEnvironment env = StoreEnvironment::system();
    env.configureWindows = link_.configureHook();
    defaults_ = env.defaults;
    notifications_ = env.notifications;
    if (notifications_) {
        // The store registers the reminder actions, titled in the interface language.
        notifications_->setResponseHandler([this](const NotificationResponse& r) { answer(r); });
    }
    store_ = std::make_unique<AppStore>(std::move(env), AppStore::Options{});
    // The store's error line says what keeps it from working: a failed installation, and a
    // data folder it cannot write (every price would show "—" without a word why).
    std::string problems = installError_;
    if (!folderWritable(folder_)) {
        if (!problems.empty()) problems += '\n';
        problems += Texts::format(language_, Texts::Shell::dataFolderReadOnly, {folder_.string()});
    }
    if (!problems.empty()) store_->setSettingsError(problems);
    // Made before the first windows: the Settings window a first start opens shows its state.
    if (const auto bundle = BundleInfo::running()) registration_ = std::make_unique<NativeWidgetInstallation>(*bundle);
    coordinator_ = std::make_unique<WindowCoordinator>(
        *store_, *defaults_, windowFactories(
                     *store_, [this]() -> WindowCoordinator& { return *coordinator_; },
                     [this] { return registration_.get(); }));
    link_.attach(coordinator_.get());

    QtPopupHooks hooks;
    hooks.popupScreen = [this] { return coordinator_->popupScreen(); };
    hooks.widgetFrame = [this]() -> std::optional<CardBounds> {
        const DesktopPanel* panel = coordinator_->widgetPanel();
        if (!panel || !panel->isVisible()) return std::nullopt;
        const QRect g = panel->geometry();
        return CardBounds{double(g.x()), double(g.y()), double(g.width()), double(g.height())};
    };
    hooks.openHistory = [this](const std::string& id) { coordinator_->history(id); };
    hooks.openNews = [this](const DesktopNews& news) { coordinator_->news(news); };
    attachPopups(*store_, makeQtPopupDesktop(std::move(hooks)));
}

void Program::openFirstWindows() {
    if (store_->preferences().floatingWidgetOnLaunch) {
        qApp->installEventFilter(this);  // until the widget's first paint
        coordinator_->show();
    }
    const DesktopPanel* panel = coordinator_->widgetPanel();
    widgetPainted_ = !panel || !panel->isVisible();  // nothing to wait for
    if (!defaults_->getBool(defaultsKey::systemWidgetOnboarding).value_or(false)) {
        coordinator_->settings();
        defaults_->setBool(defaultsKey::systemWidgetOnboarding, true);
    }
    if (store_->calendarWidgetVisible()) coordinator_->showCalendarWidget();
}

void Program::finishLaunch() {
    if (launched_ || shutDown_) return;
    launched_ = true;
    qApp->removeEventFilter(this);
    store_->start();
    if (registration_) registration_->registerWidgets();  // runs on with the program; nobody waits for it
    ready_ = true;
    for (const std::string& link : pending_.take()) open(link);
    tray_ = std::make_unique<Tray>(*store_, *coordinator_);
    writeReadyMarker();
}

void Program::writeReadyMarker() {
    try {
        PrivateFiles::write("ready", folder_ / ("ready-" + Build::version()));
    } catch (const std::exception&) {
        // Only the updater helper reads it; the program runs on either way.
    }
}

void Program::watchSystem() {
    signals_ = std::make_unique<SignalPipe>();
    connect(signals_.get(), &SignalPipe::received, qApp, &QCoreApplication::quit);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Program::shutdown);

    sleep_ = std::make_unique<LogindSleepMonitor>();
    connect(sleep_.get(), &SleepMonitor::aboutToSleep, this, [this] { store_->suspend(); });
    connect(sleep_.get(), &SleepMonitor::woke, this, [this] {
        store_->resume();
        coordinator_->configure();
    });
    sleep_->start();

    screens_ = std::make_unique<ScreenChanges>([this] {
        if (coordinator_) coordinator_->configure();
    });
}

void Program::openUrls(const QStringList& links) {
    if (!ready_) {
        std::vector<std::string> delivery;
        for (const QString& link : links) delivery.push_back(link.toStdString());
        pending_.add(delivery);
        return;
    }
    for (const QString& link : links) open(link.toStdString());
}

void Program::open(const std::string& link) {
    if (!coordinator_->openWidgetURL(link)) say(Texts::text(language_, Texts::Shell::linkRefused));
}

void Program::answer(const NotificationResponse& response) {
    if (!store_ || !coordinator_) return;
    const NotificationAnswer answer = NotificationAnswer::of(response, store_->calendarNotes());
    if (!answer.noteId) return;
    if (answer.silence) store_->silenceNote(*answer.noteId);  // a failure still opens the note
    coordinator_->note(*answer.noteId);  // for the silence action as well as for a click
}

bool Program::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !widgetPainted_ && coordinator_ && coordinator_->widgetPanel()) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == coordinator_->widgetPanel()) {
            widgetPainted_ = true;
            qApp->removeEventFilter(this);
            if (qEnvironmentVariableIsSet("TALDORIX_REPORT_FIRST_PAINT"))
                std::cerr << "first-paint-at-ms " << QDateTime::currentMSecsSinceEpoch() << std::endl;
            // After this paint has reached the screen.
            QTimer::singleShot(0, this, &Program::finishLaunch);
        }
    }
    return QObject::eventFilter(watched, event);
}

void Program::reopen() {
    if (coordinator_) coordinator_->settings();
}

void Program::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (screens_) screens_->stop();
    service_.reset();  // no more calls from other programs
    if (sleep_) sleep_->stop();
    if (notifications_) notifications_->setResponseHandler({});
    if (tray_) tray_->close();
    if (store_) store_->shutdown();
    signals_.reset();
    async::finishLastTurns();  // the cancelled stream and polls end while the store still stands
}

}  // namespace qv
