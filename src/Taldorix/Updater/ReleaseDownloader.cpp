/*
 * Downloads the release archive into a temporary file. The reply is streamed from the event loop
 * into a DiskWriter thread, and the path is returned only after the writer has synced, renamed and
 * hashed the file and the size and SHA-256 match the metadata. The network side is a set of
 * lambdas sharing one Transfer: metaDataChanged vets the status and Content-Length, drain hands
 * bytes to the writer and holds back while the writer's backlog is high, and stop records the
 * first failure and aborts the reply. The Cleanup guard unlinks the file on every exit except
 * success, after StopWriter has joined the writer thread.
 */
#include "Taldorix/Updater/ReleaseDownloader.h"

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoroFuture>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>

#include "ReleaseCheck/ReleaseVerify.h"
#include "Taldorix/Async/Awaiters.h"
#include "Taldorix/Market/MarketErrors.h"
#include "WidgetCore/Errors.h"

namespace qv {
namespace fs = std::filesystem;
namespace {

using market::ClientError;

ClientError signing() { return ClientError(ClientError::Kind::signing); }

// Result passed from the writer thread to the coroutine; the digest counts only when errnum is 0.
struct Digested {
    release::FileDigest digest;
    int errnum = 0;
};

// Writes the download on a thread of its own: once the kernel throttles dirty pages a write
// to a slow disk blocks for seconds, and the event loop must keep running. At the end the
// same thread syncs the file, moves it into place and digests it. The queue is bounded by
// the reader, which stops taking bytes from the reply while `backlog()` is over its limit.
class DiskWriter {
public:
    DiskWriter(int fd, std::string temporary, fs::path destination)
        : fd_(fd), temporary_(std::move(temporary)), destination_(std::move(destination)) {
        // The promise is started before the thread exists, and settle later adds the result to it
        // from that thread.
        promise_.start();
        thread_ = std::thread([this] { work(); });
    }
    // Destroying the writer without finish sets stopping_, so work abandons any queued chunks and
    // settle reports ECANCELED; join blocks the caller until settle has run.
    ~DiskWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }

    void push(QByteArray chunk) {
        // Empty chunks are dropped, so an empty queue seen while finishing means every byte pushed
        // has been written.
        if (chunk.isEmpty()) return;
        {
            std::lock_guard lock(mutex_);
            backlog_ += static_cast<std::size_t>(chunk.size());
            queue_.push_back(std::move(chunk));
        }
        wake_.notify_one();
    }
    std::size_t backlog() const {
        std::lock_guard lock(mutex_);
        return backlog_;
    }
    int failure() const {
        std::lock_guard lock(mutex_);
        return errnum_;
    }
    // After the last push: the file synced, in place (0600) and digested.
    QFuture<Digested> finish() {
        {
            std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        wake_.notify_one();
        return promise_.future();
    }

private:
    void work() {
        int cancelled = 0;
        for (;;) {
            QByteArray chunk;
            {
                std::unique_lock lock(mutex_);
                // stopping_ is checked before the queue, so a stop wins even while chunks are
                // still queued.
                wake_.wait(lock, [this] { return stopping_ || finishing_ || !queue_.empty(); });
                if (stopping_) {
                    cancelled = ECANCELED;
                    break;
                }
                // Only finishing_ can have woken the thread with an empty queue, so all pushed
                // data has been written.
                if (queue_.empty()) break;  // finishing, all written
                chunk = std::move(queue_.front());
                queue_.pop_front();
            }
            // After the first write error, later chunks are dequeued without being written, so
            // backlog_ keeps falling and the reader never stalls; only the first error is kept.
            const int errnum = errnum_ ? 0 : writeAll(chunk.constData(), static_cast<std::size_t>(chunk.size()));
            std::lock_guard lock(mutex_);
            // The backlog drops only after the write returns, so it counts the chunk being written
            // as well as the queued ones.
            backlog_ -= static_cast<std::size_t>(chunk.size());
            if (errnum && !errnum_) errnum_ = errnum;
        }
        settle(cancelled);
    }

    int writeAll(const char* data, std::size_t size) {
        // write may take fewer bytes than asked, so the loop advances by n. EINTR retries, any
        // other errno is returned, and 0 means everything was written.
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return 0;
    }

    void settle(int cancelled) {
        Digested result;
        {
            std::lock_guard lock(mutex_);
            // A write error takes precedence over cancellation.
            result.errnum = errnum_ ? errnum_ : cancelled;
        }
        // Each step runs only if every earlier one succeeded: fsync, then rename, then chmod, then
        // a fresh read-only open so the digest covers what was actually stored under the final
        // name.
        if (result.errnum == 0 && ::fsync(fd_) != 0) result.errnum = errno;
        ::close(std::exchange(fd_, -1));
        if (result.errnum == 0 && ::rename(temporary_.c_str(), destination_.c_str()) != 0) result.errnum = errno;
        if (result.errnum == 0 && ::chmod(destination_.c_str(), 0600) != 0) result.errnum = errno;
        if (result.errnum == 0) {
            // O_NOFOLLOW makes the open fail if the destination name is a symbolic link.
            const int reader = ::open(destination_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (reader < 0) {
                result.errnum = errno;
            } else {
                try {
                    result.digest = release::digest(reader);
                } catch (const Error& error) {
                    // An Error without a code is reported as EIO, so errnum is never 0 when
                    // digesting failed.
                    result.errnum = error.code() ? error.code() : EIO;
                }
                ::close(reader);
            }
        }
        // A result is added on every path through settle, so the coroutine awaiting finish is
        // always resumed.
        promise_.addResult(result);
        promise_.finish();
    }

    int fd_;
    const std::string temporary_;
    const fs::path destination_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QByteArray> queue_;
    std::size_t backlog_ = 0;
    int errnum_ = 0;
    bool finishing_ = false;
    bool stopping_ = false;
    QPromise<Digested> promise_;
    std::thread thread_;
};

// The reader leaves bytes in the reply while this much waits for the disk.
constexpr std::size_t backlogLimit = 8u << 20;

// Held through a shared_ptr so the lambdas connected to the reply, and the retry timer, keep it
// alive independently of the coroutine frame.
struct Transfer {
    std::unique_ptr<DiskWriter> writer;
    std::int64_t received = 0;
    bool waiting = false;  // a retry of the reader is due
    std::exception_ptr failure;  // wins over the reply's own outcome
};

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
    // Cancellation is checked before any file is created.
    token.throwIfCancelled();
    const std::int64_t size = release_.size;
    auto transfer = std::make_shared<Transfer>();
    std::string temporary = (directory_ / ".download-XXXXXX").string();
    // mkostemp replaces the six X's with a unique suffix and creates and opens the file
    // exclusively; O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throw posixError(errno, "download");
    const fs::path destination = directory_ / archiveName;
    // Removes whichever path it holds on every exit unless keep is set; path is switched to the
    // destination once the writer has renamed the file.
    struct Cleanup {
        std::string path;
        bool keep = false;
        ~Cleanup() {
            if (!keep) ::unlink(path.c_str());
        }
    } cleanup{temporary};
    // The writer owns fd from here, and its thread starts waiting for chunks at once.
    transfer->writer = std::make_unique<DiskWriter>(fd, temporary, destination);
    // The writer stops before the file it writes is removed.
    struct StopWriter {
        Transfer& transfer;
        ~StopWriter() { transfer.writer.reset(); }
    } stopWriter{*transfer};

    QNetworkRequest request = updater::releaseRequest(QUrl(QString::fromStdString(release_.url)), tls_, limits_);
    // Bytes on the wire are the archive's bytes: no compression to undo, nothing to inflate.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = network_.get(request);
    // While the disk lags, bytes wait in the socket rather than in memory.
    reply->setReadBufferSize(1 << 20);
    // The deleter disconnects every connection before deleteLater, so none of the lambdas runs
    // after run has returned or thrown.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) {
        r->disconnect();
        r->deleteLater();
    });
    // Keeps only the first failure, so a later stop caused by the abort itself cannot replace the
    // reason.
    auto stop = [reply, transfer](std::exception_ptr failure) {
        if (transfer->failure) return;
        transfer->failure = std::move(failure);
        reply->abort();
    };
    // Waits until a status is present. Any status but 200 aborts with a response error; redirects
    // are manual, so a 3xx lands here too. A declared Content-Length other than the manifest's
    // size aborts as a signing failure before any body byte is stored; for example, size 5,000,000
    // with Content-Length 5,000,001 stops at once.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, size, stop] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) return;
        if (status.toInt() != 200) return stop(std::make_exception_ptr(ClientError::response()));
        bool known = false;
        const qlonglong length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length != size) stop(std::make_exception_ptr(signing()));
    });
    // The readyRead connection owns drain, while drain keeps only a weak_ptr to itself for the
    // retry timer, so it does not keep itself alive.
    auto drain = std::make_shared<std::function<void()>>();
    *drain = [reply, transfer, size, stop, progress = progress_, again = std::weak_ptr(drain)] {
        // After a failure, once the writer is gone, or on a non-200 reply, bytes are read and
        // discarded so they do not pile up in the reply.
        if (transfer->failure || !transfer->writer ||
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            reply->readAll();
            return;
        }
        if (const int errnum = transfer->writer->failure())
            return stop(std::make_exception_ptr(posixError(errnum, "download")));
        // Above 8 MiB waiting for the disk, nothing is read, so bytes stay in the reply's 1 MiB
        // buffer and the socket. A single 10 ms timer retries drain, and waiting stops further
        // readyRead signals from arming more timers.
        if (transfer->writer->backlog() > backlogLimit) {
            if (transfer->waiting) return;
            transfer->waiting = true;
            // The timer's context is reply, so a pending retry is dropped with the reply. The lock
            // fails once the connection that owns drain is gone.
            QTimer::singleShot(10, reply, [transfer, again] {
                transfer->waiting = false;
                if (auto next = again.lock()) (*next)();
            });
            return;
        }
        QByteArray chunk = reply->readAll();
        // Bytes beyond the manifest's size abort as a signing failure before they are written; for
        // example, size 100 with 90 received and a 20-byte chunk gives 110 > 100.
        if (transfer->received + chunk.size() > size) return stop(std::make_exception_ptr(signing()));
        transfer->received += chunk.size();
        transfer->writer->push(std::move(chunk));
        // Reports bytes handed to the writer, not bytes already on disk.
        if (progress) progress(transfer->received, size);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [drain] { (*drain)(); });
    // Adds an overall limit on top of the idle timeout set in the request, aborting the reply
    // however steadily bytes arrive.
    updater::Deadline deadline(reply, limits_);
    co_await async::finished(reply, token);

    // A failure recorded by stop takes precedence, because the reply's own error is then only the
    // abort.
    if (transfer->failure) std::rethrow_exception(transfer->failure);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) throw ClientError::response();
    // Sorts out time-outs and broken transfers from the finished reply before its remaining bytes
    // are trusted.
    updater::throwTransportFailure(reply, deadline.fired());
    // Bytes readyRead left unread, including those held back while the backlog was high, are taken
    // here and size-checked the same way.
    QByteArray rest = reply->readAll();
    if (transfer->received + rest.size() > size) throw signing();
    transfer->received += rest.size();
    transfer->writer->push(std::move(rest));

    // finish lets the writer drain the queue and then sync, rename and hash the file; the await
    // resumes with that result.
    const Digested digested = co_await transfer->writer->finish();
    // The writer has moved the file once it got that far; whichever name it has goes on failure.
    if (::access(destination.c_str(), F_OK) == 0) cleanup.path = destination.string();
    // Checked after the disk work, so a cancel during it still throws, and Cleanup removes the
    // file under whichever name it now has.
    token.throwIfCancelled();
    if (digested.errnum != 0) throw posixError(digested.errnum, "download");
    // A short download passes the overflow checks above and is caught here by the digested byte
    // count.
    if (digested.digest.size != size || digested.digest.sha256 != release_.sha256) throw signing();
    // Set only after every check has passed, so the verified archive is the one file left behind.
    cleanup.keep = true;
    co_return destination;
}

}  // namespace qv
