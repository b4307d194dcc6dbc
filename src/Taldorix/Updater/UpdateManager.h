#pragma once

// The self-updater: asks the release service for the latest signed manifest, checks it,
// downloads and verifies the archive into a fresh update folder, starts the updater helper
// program of the installed bundle, waits for its "prepared" marker and quits so the helper
// can swap the bundle. Lives on the main thread; every await is followed by a liveness check.

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>

#include "Taldorix/Updater/UpdatePhase.h"
#include "Platform/Clock.h"
#include "Taldorix/Async/CancellationToken.h"

class QNetworkAccessManager;

namespace QCoro {
template <typename T>
class Task;
}

namespace qv {

class HelperProcess;
struct ReleaseMetadata;

class UpdateManager : public QObject {
    Q_OBJECT
public:
    static constexpr double announcedSpacing = 60.0;
    static constexpr const char* statusPath = "/macos/releases/latest";
    static constexpr const char* helperErrorName = "update-error.txt";
    static constexpr const char* failedVersionName = "failed-version.txt";
    static constexpr const char* preparedName = "prepared";

    // Where things are and how long to wait. `system()` gives the product's; tests inject
    // a folder, a service, the test key and short waits.
    struct Environment {
        std::string host;    // the market service's authority
        std::string caFile;  // an extra trusted authority, or empty
        std::filesystem::path privateFolder;
        std::filesystem::path installLocation;
        // The bundle this process runs from (links resolved); empty when unknown.
        std::function<std::filesystem::path()> runningBundle;
        std::filesystem::path keyFile;
        std::optional<std::string> publicKey;  // raw key used in place of the key file's
        std::string runningVersion;
        std::int64_t processID = 0;
        // Asks the application to terminate normally.
        std::function<void()> terminate;

        std::chrono::milliseconds requestIdle{20000};
        std::chrono::milliseconds requestTotal{30000};
        std::chrono::milliseconds downloadIdle{30000};
        std::chrono::milliseconds downloadTotal{300000};
        std::chrono::milliseconds helperWait{100000};
        std::chrono::milliseconds helperPoll{250};
        std::chrono::milliseconds installingPause{1500};
        std::chrono::milliseconds schedulePeriod{std::chrono::hours(6)};

        static Environment system();
    };

    explicit UpdateManager(const Clock& clock, QObject* parent = nullptr);
    UpdateManager(const Clock& clock, Environment environment, QObject* parent = nullptr);
    ~UpdateManager() override;

    // Published values.
    UpdatePhase phase() const { return phase_; }
    int percent() const { return percent_; }
    std::int64_t received() const { return received_; }
    std::int64_t total() const { return total_; }
    const std::string& nextVersion() const { return nextVersion_; }
    const std::string& detail() const { return detail_; }

    bool automatic() const { return automatic_; }
    void setAutomatic(bool value) { automatic_ = value; }
    void setPhase(UpdatePhase phase);
    // "checking", "downloading", "verifying" and "installing": a check is under way.
    static bool busy(UpdatePhase phase);
    // "downloading", "verifying" and "installing": a progress bar is shown.
    static bool showsProgress(UpdatePhase phase);
    Instant nextAnnouncedCheck() const { return nextAnnouncedCheck_; }

    // Sets `automatic`, shows a stored helper error and starts the six-hourly schedule.
    virtual void start(bool automatic);
    // Ends the schedule and any check that is not installing; such a check fails at once
    // (its helper ended, its update folder removed), since at quit no later turn of the
    // event loop may come to finish it.
    virtual void stop();
    // Starts one check unless one is under way; `manual` also retries a failed version.
    virtual void check(bool manual);
    // A price frame announced `version`: starts an automatic check when updates are
    // automatic, none is under way, the version is newer than ours and the last such check
    // is at least a minute ago.
    void announced(std::string_view version);

    // The one-line status text of the current phase, Persian or English.
    std::string label(bool persian) const;

    const Environment& environment() const { return env_; }

protected:
    // Sets every published value at once (for views shown without a real check).
    void setPublished(UpdatePhase phase, int percent, std::int64_t received, std::int64_t total,
                      std::string nextVersion, std::string detail);

signals:
    // Any published value changed.
    void changed();
    void phaseChanged();

private:
    // The update folder of the running check, and whether its failure path has run.
    struct CheckRun {
        std::optional<std::filesystem::path> folder;
        bool ended = false;
    };

    QCoro::Task<void> runCheck(bool manual, async::CancellationToken token, std::shared_ptr<CheckRun> run);
    QCoro::Task<void> runSchedule(async::CancellationToken token);
    void fail(std::exception_ptr error, const std::optional<std::filesystem::path>& folder);
    void progress(std::int64_t received, std::int64_t total, const std::string& version);
    std::optional<std::string> readShared(const char* name) const;
    void set(std::string& field, std::string value);
    void set(int& field, int value);
    void set(std::int64_t& field, std::int64_t value);

    const Clock& clock_;
    Environment env_;
    bool automatic_ = true;
    UpdatePhase phase_ = UpdatePhase::idle;
    int percent_ = 0;
    std::int64_t received_ = 0;
    std::int64_t total_ = 0;
    std::string nextVersion_;
    std::string detail_;
    Instant nextAnnouncedCheck_ = distantPast;

    QNetworkAccessManager* network_;
    async::CancellationToken lifetime_;
    std::optional<async::CancellationToken> work_;
    std::shared_ptr<CheckRun> run_;
    std::optional<async::CancellationToken> schedule_;
    std::unique_ptr<HelperProcess> helper_;
};

}  // namespace qv
