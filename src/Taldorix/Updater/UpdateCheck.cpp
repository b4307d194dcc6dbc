// The check task of the update manager and its failure path.

#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include "ReleaseCheck/ReleaseVerify.h"
#include "Taldorix/Async/Awaiters.h"
#include "Taldorix/Market/MarketErrors.h"
#include "Taldorix/Updater/HelperProcess.h"
#include "Taldorix/Updater/ReleaseDownloader.h"
#include "Taldorix/Updater/ReleaseRequest.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "Taldorix/Updater/UpdatePaths.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/PrivateFiles.h"
#include "WidgetCore/ReleaseMetadata.h"
#include "WidgetCore/Version.h"

namespace qv {
namespace fs = std::filesystem;
namespace {

using market::ClientError;

// The error_code overload keeps removal from throwing, so the failure path can always run it; an
// empty optional means there is nothing to remove, either because no folder was made or because
// the helper took it over.
void removeFolder(const std::optional<fs::path>& folder) {
    if (!folder) return;
    std::error_code ec;
    fs::remove_all(*folder, ec);
}

// A fresh folder "Updates/<UUID>" (0700) in the private folder.
fs::path makeUpdateFolder(const fs::path& privateFolder) {
    // lstat does not follow links, so a link named "Updates" counts as not a directory and is
    // refused instead of being written through.
    const fs::path updates = privateFolder / "Updates";
    PrivateFiles::createFolders(updates);
    struct stat st {};
    if (::lstat(updates.c_str(), &st) != 0) throw posixError(errno, updates.string());
    if (!S_ISDIR(st.st_mode)) throw fileError(fileCode::writeNoPermission, updates.string());
    const fs::path folder =
        updates / QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    // mkdir fails with EEXIST when the name is already taken, so the returned folder is always
    // newly made and private to this owner.
    if (::mkdir(folder.c_str(), 0700) != 0) throw posixError(errno, folder.string());
    return folder;
}

// Rethrows only to read the message; anything that is not a std::exception shows the generic
// response error's text.
std::string description(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return ClientError::response().what();
    }
}

}  // namespace

// Runs one check from start to end. It fetches and verifies the manifest, rejects versions that
// are not newer or that failed before, downloads into a new update folder, starts the helper, then
// polls for its marker. Each await is followed by a check that the manager still lives and that
// `run` has not ended. Any throw reaches the single catch below, which runs the failure path once
// per run.
QCoro::Task<void> UpdateManager::runCheck(bool manual, async::CancellationToken token, std::shared_ptr<CheckRun> run) {
    // Becomes null if the manager is destroyed during an await; members are touched only after
    // checking it.
    QPointer<UpdateManager> self(this);
    // Shared with stop(), which may run the failure path while this task waits.
    std::optional<fs::path>& folder = run->folder;
    try {
        const std::string base = ReleaseMetadata::base(env_.host);
        const QUrl url(QString::fromStdString(base + "/latest"), QUrl::StrictMode);
        // An empty host or a URL without a host is refused before any request is made.
        if (env_.host.empty() || !url.isValid() || url.host().isEmpty()) throw ClientError::endpoint();
        const QSslConfiguration tls = updater::releaseTls(env_.caFile);
        const updater::ManifestAnswer answer = co_await updater::fetchManifest(
            *network_, url, tls, {env_.requestIdle, env_.requestTotal}, release::envelopeLimit, token);
        // stop() may already have failed this run while the reply was awaited; in that case the
        // published values are left as stop() set them.
        if (!self || run->ended) co_return;
        // 503 means no release is published yet, which is a phase of its own and not an error.
        if (answer.status == 503) {
            setPhase(UpdatePhase::unpublished);
            co_return;
        }
        if (answer.status != 200) throw market::APIError(answer.status, statusPath, 0);
        token.throwIfCancelled();

        ReleaseMetadata latest;
        try {
            // A body cut off at the limit cannot be verified, so it takes the same path as a bad
            // signature and becomes the signing error below.
            if (answer.oversized) throw release::IntegrityError();
            std::optional<std::string_view> key;
            if (env_.publicKey) key = *env_.publicKey;
            latest = release::verify(answer.body, env_.keyFile, key, env_.host);
        } catch (const release::IntegrityError&) {
            throw ClientError(ClientError::Kind::signing);
        }
        // Equal versions count as current; only a strictly newer version goes on.
        if (!Version::newer(latest.version, env_.runningVersion)) {
            setPhase(UpdatePhase::current);
            co_return;
        }
        // Automatic checks skip the version recorded as failed; a manual check retries it.
        if (!manual && readShared(failedVersionName).value_or(std::string()) == latest.version) {
            setPhase(UpdatePhase::rolledBack);
            set(detail_, latest.version);
            co_return;
        }
        // Only the installed copy replaces itself: found out before anything is downloaded.
        const auto runningFromInstall = [this] {
            // An unset runningBundle function counts as not running from the install.
            return env_.runningBundle && updater::sameLocation(env_.runningBundle(), env_.installLocation);
        };
        // This is checked before the download, so a copy that cannot replace itself leaves no
        // update folder behind.
        if (!runningFromInstall()) throw ClientError(ClientError::Kind::install);

        set(nextVersion_, latest.version);
        setPhase(UpdatePhase::downloading);
        set(total_, latest.size);
        set(received_, std::int64_t(0));

        // Assigning through the reference stores the folder in the shared CheckRun, so stop() can
        // remove it if it fails the run while this task waits.
        folder = makeUpdateFolder(env_.privateFolder);
        PrivateFiles::write(answer.body, *folder / "manifest.json");

        const std::string version = latest.version;
        // The callback holds the version, so progress() can drop reports from a download that no
        // longer matches nextVersion_.
        ReleaseDownloader downloader(
            latest, *folder,
            [self, version](std::int64_t received, std::int64_t total) {
                if (self) self->progress(received, total, version);
            },
            *network_, tls, {env_.downloadIdle, env_.downloadTotal});
        co_await downloader.run(token);
        // The manager is gone, so fail() will not run; the folder is removed here instead.
        if (!self) {
            removeFolder(folder);
            co_return;
        }
        // The download may have completed even though the token was cancelled during it.
        token.throwIfCancelled();
        set(percent_, 100);
        setPhase(UpdatePhase::verifying);
        // Checked again because the bundle may have moved during the download.
        if (!runningFromInstall()) throw ClientError(ClientError::Kind::install);

        ::unlink((env_.privateFolder / helperErrorName).c_str());
        // Kept in the manager so that fail() can end the helper.
        helper_ = std::make_unique<HelperProcess>();
        helper_->start(env_.installLocation / "Contents" / "MacOS" / "TaldorixUpdater",
                       {std::to_string(env_.processID), folder->string(), env_.runningVersion});

        const auto deadline = std::chrono::steady_clock::now() + env_.helperWait;
        const fs::path marker = *folder / preparedName;
        for (;;) {
            std::error_code ec;
            // symlink_status does not follow a link, and with an error it yields a status for
            // which exists() is false, so polling simply goes on.
            if (fs::exists(fs::symlink_status(marker, ec))) {
                set(received_, latest.size);
                // The folder is the helper's now.
                folder.reset();
                // From here on, stop() returns early and does not cancel the work.
                setPhase(UpdatePhase::installing);
                // stop() leaves this wait alone; only the manager's end cuts it short.
                co_await async::sleepFor(env_.installingPause, lifetime_);
                if (!self) co_return;
                // terminate may be unset, as in an injected Environment.
                if (env_.terminate) env_.terminate();
                co_return;
            }
            // The helper exiting before it writes the marker, or the wait running past helperWait,
            // fails the install.
            if (!helper_->running() || std::chrono::steady_clock::now() >= deadline)
                throw ClientError(ClientError::Kind::install);
            // Polls with the work token, so stop() wakes this sleep with Cancelled and the catch
            // below runs.
            co_await async::sleepFor(env_.helperPoll, token);
            if (!self) {
                removeFolder(folder);
                co_return;
            }
        }
    } catch (...) {
        // stop() has failed it already; a folder made since then goes too.
        if (run->ended) {
            // The folder made after stop() failed the run is still removed, but the published
            // error is kept.
            removeFolder(folder);
            co_return;
        }
        // Marks the run ended first, so a later stop() does not fail it a second time.
        run->ended = true;
        if (!self) {
            removeFolder(folder);
            co_return;
        }
        // exchange hands the folder to fail() and empties run->folder, so no other path removes it
        // again.
        fail(std::current_exception(), std::exchange(folder, std::nullopt));
    }
}

// Ends any helper before its folder is removed. The detail text is the helper's own error file
// when one exists, otherwise the exception's message.
void UpdateManager::fail(std::exception_ptr error, const std::optional<fs::path>& folder) {
    if (helper_) {
        helper_->terminate();
        helper_.reset();
    }
    removeFolder(folder);
    setPhase(UpdatePhase::error);
    set(detail_, readShared(helperErrorName).value_or(description(error)));
}

}  // namespace qv
