#pragma once

// Downloads the release archive named by a verified manifest into the update folder: no
// redirects, no transfer encoding, the size guarded while the bytes arrive, a temporary
// file (0600) moved into place as "download.zip", and the SHA-256 of the file computed in
// 1 MiB reads, all off the GUI thread. Only a file of the manifest's size and digest is returned.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <QCoroTask>
#include <QSslConfiguration>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Updater/ReleaseRequest.h"
#include "WidgetCore/ReleaseMetadata.h"

class QNetworkAccessManager;

namespace qv {

class ReleaseDownloader {
public:
    static constexpr const char* archiveName = "download.zip";
    // Called with the bytes received so far and the manifest's size.
    using Progress = std::function<void(std::int64_t, std::int64_t)>;

    ReleaseDownloader(ReleaseMetadata release, std::filesystem::path directory, Progress progress,
                      QNetworkAccessManager& network, QSslConfiguration tls, updater::Limits limits);

    // The verified "download.zip". Throws ClientError::signing for a size or digest that
    // differs from the manifest, ClientError::response for a redirect or any status but 200,
    // a TransportError when the transfer fails or times out, the file-system error when the
    // file cannot be written, moved or read, and Cancelled when `token` is cancelled.
    QCoro::Task<std::filesystem::path> run(async::CancellationToken token);

private:
    ReleaseMetadata release_;
    std::filesystem::path directory_;
    Progress progress_;
    QNetworkAccessManager& network_;
    QSslConfiguration tls_;
    updater::Limits limits_;
};

}  // namespace qv
