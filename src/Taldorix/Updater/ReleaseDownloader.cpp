#include "Taldorix/Updater/ReleaseDownloader.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoroFuture>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QThreadPool>

#include "ReleaseCheck/ReleaseVerify.h"
#include "Taldorix/Async/Awaiters.h"
#include "Taldorix/Market/MarketErrors.h"
#include "WidgetCore/Errors.h"

namespace qv {
namespace fs = std::filesystem;
namespace {

using market::ClientError;

ClientError signing() { return ClientError(ClientError::Kind::signing); }

struct Transfer {
    int fd = -1;
    std::int64_t written = 0;
    std::exception_ptr failure;  // wins over the reply's own outcome
    ~Transfer() {
        if (fd >= 0) ::close(fd);
    }
};

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw posixError(errno, "download");
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

struct Digested {
    release::FileDigest digest;
    int errnum = 0;
};

// The digest of the file on a worker thread, so the event loop never waits for the disk.
QFuture<Digested> digestElsewhere(const fs::path& file) {
    auto promise = std::make_shared<QPromise<Digested>>();
    QFuture<Digested> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, file] {
        Digested result;
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            result.errnum = errno;
        } else {
            try {
                result.digest = release::digest(fd);
            } catch (const Error& error) {
                result.errnum = error.code() ? error.code() : EIO;
            }
            ::close(fd);
        }
        promise->addResult(result);
        promise->finish();
    });
    return future;
}

}  // namespace

ReleaseDownloader::ReleaseDownloader(ReleaseMetadata release, fs::path directory, Progress progress,
                                     QNetworkAccessManager& network, QSslConfiguration tls, updater::Limits limits)
    : release_(std::move(release)),
      directory_(std::move(directory)),
      progress_(std::move(progress)),
      network_(network),
      tls_(std::move(tls)),
      limits_(limits) {}

QCoro::Task<fs::path> ReleaseDownloader::run(async::CancellationToken token) {
    token.throwIfCancelled();
    const std::int64_t size = release_.size;
    auto transfer = std::make_shared<Transfer>();
    std::string temporary = (directory_ / ".download-XXXXXX").string();
    transfer->fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (transfer->fd < 0) throw posixError(errno, "download");
    struct Cleanup {
        std::string path;
        bool keep = false;
        ~Cleanup() {
            if (!keep) ::unlink(path.c_str());
        }
    } cleanup{temporary};

    QNetworkRequest request = updater::releaseRequest(QUrl(QString::fromStdString(release_.url)), tls_, limits_);
    // Bytes on the wire are the archive's bytes: no compression to undo, nothing to inflate.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = network_.get(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) {
        r->disconnect();
        r->deleteLater();
    });
    auto stop = [reply, transfer](std::exception_ptr failure) {
        if (transfer->failure) return;
        transfer->failure = std::move(failure);
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, size, stop] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) return;
        if (status.toInt() != 200) return stop(std::make_exception_ptr(ClientError::response()));
        bool known = false;
        const qlonglong length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length != size) stop(std::make_exception_ptr(signing()));
    });
    auto progress = progress_;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, size, stop, progress] {
        const QByteArray chunk = reply->readAll();
        if (transfer->failure) return;
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
        if (transfer->written + chunk.size() > size) return stop(std::make_exception_ptr(signing()));
        try {
            writeAll(transfer->fd, chunk.constData(), static_cast<std::size_t>(chunk.size()));
        } catch (...) {
            return stop(std::current_exception());
        }
        transfer->written += chunk.size();
        if (progress) progress(transfer->written, size);
    });
    updater::Deadline deadline(reply, limits_);
    co_await async::finished(reply, token);

    if (transfer->failure) std::rethrow_exception(transfer->failure);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) throw ClientError::response();
    updater::throwTransportFailure(reply, deadline.fired());
    const QByteArray rest = reply->readAll();
    if (transfer->written + rest.size() > size) throw signing();
    writeAll(transfer->fd, rest.constData(), static_cast<std::size_t>(rest.size()));
    transfer->written += rest.size();

    if (::fsync(transfer->fd) != 0) throw posixError(errno, "download");
    ::close(transfer->fd);
    transfer->fd = -1;
    const fs::path destination = directory_ / archiveName;
    if (::rename(temporary.c_str(), destination.c_str()) != 0) throw posixError(errno, "download");
    cleanup.keep = true;
    if (::chmod(destination.c_str(), 0600) != 0) throw posixError(errno, "download");

    QFuture<Digested> future = digestElsewhere(destination);
    const Digested digested = co_await future;
    token.throwIfCancelled();
    if (digested.errnum != 0) throw posixError(digested.errnum, "download");
    if (digested.digest.size != size || digested.digest.sha256 != release_.sha256) throw signing();
    co_return destination;
}

}  // namespace qv
