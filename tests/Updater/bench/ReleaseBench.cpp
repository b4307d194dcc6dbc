// Speed of the release check, and how long the event loop is kept from running while a
// release archive is downloaded and hashed. Run by hand (not by ctest):
//   build/tests/Updater/updater_bench
// "max_gap_ms" is the longest time between two 1 ms timer ticks of the GUI thread during
// the whole download of a 128 MiB archive from the local market service, hashing included.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>

#include "Market/TestSupport.h"
#include "ReleaseCheck/ReleaseVerify.h"
#include "Taldorix/Updater/ReleaseDownloader.h"
#include "Updater/ReleaseFixtures.h"
#include "WidgetCore/Json.h"

namespace {

namespace fs = std::filesystem;
constexpr std::int64_t archiveSize = 128 << 20;

void BM_VerifyArchive128MiB(benchmark::State& state) {
    qv::test::TempFolder dir;
    const fs::path file = dir.path() / "download.zip";
    {
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
        for (int i = 0; i < 128; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const qv::ReleaseMetadata manifest = qv::test::goodManifest("127.0.0.1:4443");
    const std::string envelope = qv::test::envelope(manifest.toJson().dump());
    const fs::path key = qv::test::releaseFixture("release-test-public-key.txt");
    for (auto _ : state) {
        // The envelope, its signature and rules, then the archive's length and digest.
        benchmark::DoNotOptimize(qv::release::verify(envelope, key, std::nullopt, "127.0.0.1:4443"));
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        const auto digest = qv::release::digest(fd);
        ::close(fd);
        if (digest.size != archiveSize) state.SkipWithError("short file");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * archiveSize);
}
BENCHMARK(BM_VerifyArchive128MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadAndHash128MiBKeepsEventLoopRunning(benchmark::State& state) {
    auto sim = qv::test::MarketSim::launch();
    qv::json::Json body;
    body["host"] = sim->host();
    body["version"] = "2.0.0";
    body["archive_bytes"] = archiveSize;
    const auto manifestJson = sim->admin("/_sim/release", body);
    qv::ReleaseMetadata manifest = qv::ReleaseMetadata::fromJson(manifestJson);
    QNetworkAccessManager network;
    double worstGap = 0;
    for (auto _ : state) {
        qv::test::TempFolder dir;
        qv::ReleaseDownloader downloader(manifest, dir.path(), {}, network, qv::updater::releaseTls(sim->caFile()),
                                         {std::chrono::seconds(30), std::chrono::seconds(300)});
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 gap = 0;
        clock.start();
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        });
        ticker.start(1);
        qv::test::run(downloader.run({}), 600000);
        ticker.stop();
        worstGap = std::max(worstGap, static_cast<double>(gap) / 1e6);
    }
    state.counters["max_gap_ms"] = worstGap;
    state.SetBytesProcessed(state.iterations() * archiveSize);
}
BENCHMARK(BM_DownloadAndHash128MiBKeepsEventLoopRunning)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
