/*
 * Holds the updater's published state and the calls that drive it. Every setter emits changed()
 * only when a value really differs. start() launches a repeating schedule on a child of lifetime_.
 * check() resets the published values and starts runCheck with a fresh work token and CheckRun, so
 * late resumes of an older run see only their own run object. stop() cancels both tokens and may
 * fail the running check at once through the CheckRun it shares with runCheck. The destructor
 * cancels lifetime_, which ends every pending await.
 */
#include "Taldorix/Updater/UpdateManager.h"

#include <utility>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

#include "Taldorix/Async/Awaiters.h"

#include "Taldorix/Market/MarketConfig.h"
#include "Taldorix/Texts/UpdaterTexts.h"
#include "Taldorix/Updater/HelperProcess.h"
#include "Taldorix/Updater/UpdatePaths.h"
#include "ReleaseCheck/ReleaseVerify.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/PrivateFiles.h"
#include "WidgetCore/Version.h"
#include "WidgetCore/XdgPaths.h"

#include <unistd.h>

namespace qv {

const char* phaseName(UpdatePhase phase) {
    switch (phase) {
    case UpdatePhase::idle: return "idle";
    case UpdatePhase::checking: return "checking";
    case UpdatePhase::downloading: return "downloading";
    case UpdatePhase::verifying: return "verifying";
    case UpdatePhase::installing: return "installing";
    case UpdatePhase::unpublished: return "unpublished";
    case UpdatePhase::rolledBack: return "rolledback";
    case UpdatePhase::error: return "error";
    case UpdatePhase::current: return "current";
    }
    // Reached only for a value outside the enumerators.
    return "idle";
}
namespace fs = std::filesystem;

UpdateManager::Environment UpdateManager::Environment::system() {
    Environment env;
    env.host = market::marketHost();
    env.caFile = market::extraCaFile();
    env.privateFolder = market::applicationFolder();
    env.installLocation = updater::installLocation();
    // Wrapped so that the bundle is resolved again at each call instead of once at construction.
    env.runningBundle = [] { return updater::runningBundle(); };
    env.keyFile = release::publicKeyFile();
    env.runningVersion = Build::version();
    env.processID = ::getpid();
    env.terminate = [] { QCoreApplication::quit(); };
    return env;
}

UpdateManager::UpdateManager(const Clock& clock, QObject* parent)
    : UpdateManager(clock, Environment::system(), parent) {}

UpdateManager::UpdateManager(const Clock& clock, Environment environment, QObject* parent)
    : QObject(parent), clock_(clock), env_(std::move(environment)), network_(new QNetworkAccessManager) {
    // Together these mean a redirect is surfaced instead of followed, no HSTS upgrade state is
    // kept, and no answer is cached between checks.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    network_->setStrictTransportSecurityEnabled(false);
    network_->setCache(nullptr);
}

UpdateManager::~UpdateManager() {
    // Wakes every await of the check and the schedule; they find the manager gone and end.
    // The network goes later, so a reply being awaited is aborted before it is deleted.
    lifetime_.cancel();
    network_->deleteLater();
}

// Skips equal values, so watchers get changed() only for real changes.
void UpdateManager::set(std::string& field, std::string value) {
    if (field == value) return;
    field = std::move(value);
    emit changed();
}

void UpdateManager::set(int& field, int value) {
    if (field == value) return;
    field = value;
    emit changed();
}

void UpdateManager::set(std::int64_t& field, std::int64_t value) {
    if (field == value) return;
    field = value;
    emit changed();
}

// Emits both signals, so phase watchers need not listen to every value change.
void UpdateManager::setPhase(UpdatePhase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    emit changed();
    emit phaseChanged();
}

void UpdateManager::setPublished(UpdatePhase phase, int percent, std::int64_t received, std::int64_t total,
                                 std::string nextVersion, std::string detail) {
    set(percent_, percent);
    set(received_, received);
    set(total_, total);
    set(nextVersion_, std::move(nextVersion));
    set(detail_, std::move(detail));
    // The phase is set last, so phaseChanged listeners already see the other values.
    setPhase(phase);
}

bool UpdateManager::busy(UpdatePhase phase) {
    return phase == UpdatePhase::checking || phase == UpdatePhase::downloading || phase == UpdatePhase::verifying ||
           phase == UpdatePhase::installing;
}

bool UpdateManager::showsProgress(UpdatePhase phase) {
    return phase == UpdatePhase::downloading || phase == UpdatePhase::verifying || phase == UpdatePhase::installing;
}

std::optional<std::string> UpdateManager::readShared(const char* name) const {
    try {
        // The read is capped at 65536 bytes; a missing, unreadable or oversized file yields
        // nullopt.
        return PrivateFiles::read(env_.privateFolder / name, 65536);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A stored helper error is shown on every call, but a schedule that is already running is not
// started again.
void UpdateManager::start(bool automatic) {
    automatic_ = automatic;
    if (auto text = readShared(helperErrorName)) {
        setPhase(UpdatePhase::error);
        set(detail_, *text);
    }
    if (schedule_) return;
    // A child token, so the destructor's cancel of lifetime_ ends the schedule too.
    schedule_ = lifetime_.child();
    runSchedule(*schedule_);
}

// The first round runs after a zero wait, then every schedulePeriod. automatic_ is read each
// round, so setAutomatic takes effect without a restart.
QCoro::Task<void> UpdateManager::runSchedule(async::CancellationToken token) {
    QPointer<UpdateManager> self(this);
    // The first check follows right after the launch step that started the schedule.
    std::chrono::milliseconds wait{0};
    for (;;) {
        try {
            co_await async::sleepFor(wait, token);
        } catch (const async::Cancelled&) {
            co_return;
        }
        if (!self || token.isCancelled()) co_return;
        if (automatic_) check(false);
        wait = env_.schedulePeriod;
    }
}

void UpdateManager::stop() {
    if (schedule_) schedule_->cancel();
    // An installing check is left alone so that the helper's swap and the quit go ahead.
    if (!work_ || phase_ == UpdatePhase::installing) return;
    work_->cancel();
    // Idle or finished phases keep what they show; only a live run that has not yet ended is
    // failed here.
    if (!busy(phase_) || !run_ || run_->ended) return;
    run_->ended = true;
    fail(std::make_exception_ptr(async::Cancelled()), std::exchange(run_->folder, std::nullopt));
}

void UpdateManager::check(bool manual) {
    // A second call while busy does nothing, so only one CheckRun is live at a time.
    if (busy(phase_)) return;
    setPhase(UpdatePhase::checking);
    set(detail_, std::string());
    set(percent_, 0);
    set(received_, std::int64_t(0));
    set(total_, std::int64_t(0));
    set(nextVersion_, std::string());
    // A new token and CheckRun for each check; the old ones remain with any task of a previous run
    // that has not finished.
    work_ = lifetime_.child();
    run_ = std::make_shared<CheckRun>();
    runCheck(manual, *work_, run_);
}

void UpdateManager::announced(std::string_view version) {
    // Ignored unless updates are automatic and no check is under way.
    if (!automatic_ || busy(phase_) || !Version::newer(version, env_.runningVersion)) return;
    const Instant now = clock_.now();
    if (now < nextAnnouncedCheck_) return;
    // For example, a check let through at now = 100 sets the next allowed time to 160, so an
    // announcement at 130 returns.
    nextAnnouncedCheck_ = now + announcedSpacing;
    check(false);
}

void UpdateManager::progress(std::int64_t received, std::int64_t total, const std::string& version) {
    // A late report of a failed or older download changes nothing.
    if (phase_ != UpdatePhase::downloading || nextVersion_ != version) return;
    set(received_, received);
    set(total_, total);
    // For example, 50 of 200 gives 25. 200 of 200 gives 100, which the min below caps at 99, and a
    // total of 0 gives 0. The full 100 is set only by runCheck once the download is done.
    const double share = total > 0 ? static_cast<double>(received) / static_cast<double>(total) * 100.0 : 0.0;
    set(percent_, static_cast<int>(std::min(99.0, share)));
}

std::string UpdateManager::label(bool persian) const {
    using Texts::Updater;
    static constexpr std::pair<UpdatePhase, Updater> rows[] = {
        {UpdatePhase::checking, Updater::checking},       {UpdatePhase::downloading, Updater::downloading},
        {UpdatePhase::verifying, Updater::verifying},     {UpdatePhase::installing, Updater::installing},
        {UpdatePhase::unpublished, Updater::unpublished}, {UpdatePhase::rolledBack, Updater::rolledBack},
        {UpdatePhase::error, Updater::error},             {UpdatePhase::current, Updater::current},
    };
    for (const auto& [phase, key] : rows) {
        if (phase_ != phase) continue;
        // As stored: no cleaning, and the percentage in ASCII digits in both languages.
        const Texts::Entry entry = Texts::entry(key);
        std::string text(persian ? entry.persian : entry.english);
        // For example, a percent_ of 42 appends "42%", or the Persian percent sign after ASCII
        // digits.
        if (key == Updater::downloading) text += std::to_string(percent_) + (persian ? "٪" : "%");
        return text;
    }
    // idle has no row, so it shows the product name with the running version.
    return "Quillaven " + env_.runningVersion;
}

}  // namespace qv
