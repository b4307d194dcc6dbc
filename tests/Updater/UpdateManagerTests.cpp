/*
 * Drives UpdateManager end to end through UpdaterHarness. publish sets up a release with a
 * version, a fault name, an archive size and manifest extras; runCheck runs a check; the tests
 * then read the phase, the detail text, progress, update folders, the helper's run and a snapshot
 * of the installed copy. The cases cover the successful handover to the helper, each refused
 * service answer, the failed-version file, a copy outside the install location, helper failures,
 * stop during a download, the download time limits, quitting mid-update, a stored helper error,
 * the busy guard and the labels in both languages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include <sys/stat.h>

#include "Updater/UpdaterHarness.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::UpdaterHarness;

// The detail text expected when the signature, digest or length does not hold; the next constant
// is the text for a failed installation.
constexpr const char* integrity = "Update signature or integrity check failed";
constexpr const char* install = "Application installation failed";

TEST(UpdateManagerCheck, NewerReleaseIsDownloadedVerifiedAndHandedToTheHelper) {
    UpdaterHarness h;
    // An archive of 300000 bytes with no fault, so every step succeeds.
    const auto manifest = h.publish("2.0.0", "", 300000);
    h.runCheck(false);
    ASSERT_EQ(h.manager().phase(), UpdatePhase::installing) << h.manager().detail();
    EXPECT_TRUE(h.terminated);
    EXPECT_EQ(h.manager().nextVersion(), "2.0.0");
    EXPECT_EQ(h.manager().percent(), 100);
    EXPECT_EQ(h.manager().received(), 300000);
    EXPECT_EQ(h.manager().total(), 300000);
    EXPECT_EQ(h.phases, (std::vector<std::string>{"checking", "downloading", "verifying", "installing"}));
    // Progress never claims the end before the archive is verified.
    for (std::size_t i = 0; i + 1 < h.percents.size(); ++i) EXPECT_LE(h.percents[i], 99);

    const auto folders = h.updateFolders();
    ASSERT_EQ(folders.size(), 1u);
    const fs::path folder = folders.front();
    // The folder is named as an upper-case UUID in 8-4-4-4-12 hex groups.
    EXPECT_TRUE(std::regex_match(folder.filename().string(),
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The folder is private to the user (0700) and the archive readable and writable only by the
    // user (0600).
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder / "download.zip").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 300000);
    // The prepared marker must exist by the time the phase is installing.
    EXPECT_TRUE(fs::exists(folder / "prepared"));
    // The envelope as the service sent it.
    const auto stored = json::parse(*PrivateFiles::read(folder / "manifest.json", 16384));
    EXPECT_TRUE(stored.contains("payload"));
    EXPECT_TRUE(stored.contains("signature"));
    // The helper's arguments: our process id, the folder, the running version.
    std::ifstream ran(h.home() / "helper-ran");
    std::string args;
    std::getline(ran, args);
    // The helper writes its arguments to helper-ran; 1.0.0 is the version the harness runs as,
    // which also makes the "same version" case below up to date.
    EXPECT_EQ(args, std::to_string(::getpid()) + " " + folder.string() + " 1.0.0");
    (void)manifest;
}

// Every answer of the service that must not lead to an installation: the Part's state and
// text, the installed copy unchanged, no update folder, nothing downloaded run.
TEST(UpdateManagerCheck, EveryRefusedReleaseEndsInItsStateWithNothingChanged) {
    struct Case {
        const char* name;
        const char* fault;
        const char* version;
        json::Json extra;
        UpdatePhase phase;
        const char* detail;
    };
    // A 503 means no release is published yet, an older or equal version gives current with an
    // empty detail, and a stalled manifest times out. An endless manifest is refused as an
    // integrity failure, and a redirect or missing archive gives "Invalid server response".
    const Case cases[] = {
        {"no release yet", "status_503", "2.0.0", {}, UpdatePhase::unpublished, ""},
        {"not found", "status_404", "2.0.0", {}, UpdatePhase::error, "HTTP 404 · /macos/releases/latest"},
        {"redirect", "redirect", "2.0.0", {}, UpdatePhase::error, "HTTP 302 · /macos/releases/latest"},
        {"bad signature", "bad_signature", "2.0.0", {}, UpdatePhase::error, integrity},
        {"wrong tag", "wrong_tag", "2.0.0", {}, UpdatePhase::error, integrity},
        {"another bundle id", "", "2.0.0", {{"bundle_id", "ir.taldorix.other"}}, UpdatePhase::error, integrity},
        {"older version", "", "0.9.0", {}, UpdatePhase::current, ""},
        {"same version", "", "1.0.0", {}, UpdatePhase::current, ""},
        {"stalled manifest", "stall", "2.0.0", {}, UpdatePhase::error, "The request timed out."},
        {"endless manifest", "endless", "2.0.0", {}, UpdatePhase::error, integrity},
        {"archive shorter", "archive_shorter", "2.0.0", {}, UpdatePhase::error, integrity},
        {"archive longer", "archive_longer", "2.0.0", {}, UpdatePhase::error, integrity},
        {"archive shorter, no length", "archive_shorter_unsized", "2.0.0", {}, UpdatePhase::error, integrity},
        {"archive longer, no length", "archive_longer_unsized", "2.0.0", {}, UpdatePhase::error, integrity},
        {"archive of another digest", "archive_digest", "2.0.0", {}, UpdatePhase::error, integrity},
        {"archive redirect", "archive_redirect", "2.0.0", {}, UpdatePhase::error, "Invalid server response"},
        {"archive missing", "archive_404", "2.0.0", {}, UpdatePhase::error, "Invalid server response"},
    };
    for (const auto& c : cases) {
        UpdaterHarness h;
        const std::string before = h.bundleSnapshot();
        // {} makes a null Json, so a case without extras passes an empty object instead.
        json::Json extra = c.extra.is_null() ? json::Json::object() : c.extra;
        h.publish(c.version, c.fault, 4096, extra);
        h.runCheck(false);
        EXPECT_EQ(h.manager().phase(), c.phase) << c.name;
        EXPECT_EQ(h.manager().detail(), c.detail) << c.name;
        EXPECT_FALSE(h.terminated) << c.name;
        EXPECT_TRUE(h.updateFolders().empty()) << c.name;
        EXPECT_FALSE(h.helperRan()) << c.name;
        // An unchanged snapshot shows the installed copy was not touched.
        EXPECT_EQ(h.bundleSnapshot(), before) << c.name;
    }
}

TEST(UpdateManagerCheck, FailedVersionStopsAutomaticChecksOnlyWhenItMatchesExactly) {
    UpdaterHarness h;
    h.publish("2.0.0");
    // A failed-version file naming exactly the published version stops an automatic check at
    // rolledBack, before any archive request.
    PrivateFiles::write("2.0.0", h.privateFolder() / "failed-version.txt");
    h.runCheck(false);
    EXPECT_EQ(h.manager().phase(), UpdatePhase::rolledBack);
    EXPECT_EQ(h.manager().detail(), "2.0.0");
    EXPECT_EQ(h.requests("archive"), 0);
    EXPECT_TRUE(h.updateFolders().empty());
    // A manual check retries it.
    h.runCheck(true);
    EXPECT_EQ(h.manager().phase(), UpdatePhase::installing);

    UpdaterHarness lineEnd;
    lineEnd.publish("2.0.0");
    // With a trailing line end the text is not an exact match, so the automatic check proceeds to
    // installing.
    PrivateFiles::write("2.0.0\n", lineEnd.privateFolder() / "failed-version.txt");
    lineEnd.runCheck(false);
    EXPECT_EQ(lineEnd.manager().phase(), UpdatePhase::installing);
}

TEST(UpdateManagerCheck, CopyOutsideTheInstallLocationDownloadsNothing) {
    UpdaterHarness h;
    // The running copy reports a path outside the install location; rebuild applies the changed
    // environment. The check then fails with the install text before any archive request.
    h.environment.runningBundle = [&h] { return h.home() / "Downloads" / "Taldorix.app"; };
    h.rebuild();
    h.publish("2.0.0");
    h.runCheck(false);
    EXPECT_EQ(h.manager().phase(), UpdatePhase::error);
    EXPECT_EQ(h.manager().detail(), install);
    EXPECT_EQ(h.requests("archive"), 0);
    EXPECT_TRUE(h.updateFolders().empty());
    EXPECT_FALSE(h.helperRan());
}

TEST(UpdateManagerCheck, HelperThatEndsWithoutPreparingShowsItsOwnErrorText) {
    struct Case {
        const char* name;
        const char* script;
        const char* detail;
    };
    const Case cases[] = {
        {"exits at once", "exit 1", install},
        {"writes its reason", "printf 'disk full' > \"$PRIV/update-error.txt\"; exit 1", "disk full"},
        {"never prepares", "exec sleep 30", install},
    };
    for (const auto& c : cases) {
        UpdaterHarness h;
        // A stale text from an earlier attempt is gone before the helper starts.
        PrivateFiles::write("old reason", h.privateFolder() / "update-error.txt");
        h.helperScript(c.script);
        h.publish("2.0.0");
        h.runCheck(false);
        EXPECT_EQ(h.manager().phase(), UpdatePhase::error) << c.name;
        EXPECT_EQ(h.manager().detail(), c.detail) << c.name;
        EXPECT_TRUE(h.helperRan()) << c.name;
        // In every case the update folder is removed once the helper ends without preparing.
        EXPECT_TRUE(h.updateFolders().empty()) << c.name;
        EXPECT_FALSE(h.terminated) << c.name;
    }
}

TEST(UpdateManagerCheck, MissingHelperFailsWithTheSystemsDescription) {
    UpdaterHarness h;
    // With the helper binary removed, the detail must carry the system's description of the
    // missing file.
    fs::remove(h.installLocation() / "Contents" / "MacOS" / "TaldorixUpdater");
    h.publish("2.0.0");
    h.runCheck(false);
    EXPECT_EQ(h.manager().phase(), UpdatePhase::error);
    EXPECT_NE(h.manager().detail().find("No such file or directory"), std::string::npos) << h.manager().detail();
    EXPECT_TRUE(h.updateFolders().empty());
}

TEST(UpdateManagerCheck, StopDuringTheDownloadCancelsItAndLeavesNoFolder) {
    UpdaterHarness h;
    // An 8 MiB archive keeps the download under way long enough for stop to land in it.
    h.publish("2.0.0", "", 8 << 20);
    QObject::connect(&h.manager(), &UpdateManager::changed, [&h] {
        // Calling stop from the changed handler ends the download from inside the manager's own
        // notification.
        if (h.manager().phase() == UpdatePhase::downloading) h.manager().stop();
    });
    h.runCheck(false);
    EXPECT_EQ(h.manager().phase(), UpdatePhase::error);
    EXPECT_TRUE(h.updateFolders().empty());
    EXPECT_FALSE(h.helperRan());
}

// A server that stops sending halfway is ended by the idle limit long before the limit on
// the whole; one that keeps trickling is ended by the limit on the whole. Either way the
// check fails as a time-out and leaves no folder behind.
TEST(UpdateManagerCheck, StalledOrSlowArchiveIsEndedByItsDownloadLimit) {
    struct Case {
        const char* name;
        const char* fault;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds total;
        bool idleEndsIt;
    };
    const Case cases[] = {
        {"stalled halfway", "archive_stall", std::chrono::milliseconds(1000), std::chrono::milliseconds(30000), true},
        // 16 KiB at 1 KiB every 0.4 s would take 6 s; no pause reaches the idle limit.
        {"steady trickle", "archive_slow", std::chrono::milliseconds(2500), std::chrono::milliseconds(3000), false},
    };
    for (const auto& c : cases) {
        UpdaterHarness h;
        // The two limits are set on the environment and applied by rebuild before the release is
        // published.
        h.environment.downloadIdle = c.idle;
        h.environment.downloadTotal = c.total;
        h.rebuild();
        h.publish("2.0.0", c.fault, 16384);
        const auto started = std::chrono::steady_clock::now();
        h.runCheck(false);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(h.manager().phase(), UpdatePhase::error) << c.name;
        EXPECT_EQ(h.manager().detail(), "The request timed out.") << c.name;
        // Bytes had arrived: the limit ended a transfer under way, not its start.
        EXPECT_GT(h.manager().received(), 0) << c.name;
        EXPECT_LT(h.manager().received(), 16384) << c.name;
        // Which limit ended it: the idle one well before the whole; the whole one not before its time.
        if (c.idleEndsIt)
            EXPECT_LT(took, c.total) << c.name;
        else
            EXPECT_GE(took, c.total) << c.name;
        EXPECT_TRUE(h.updateFolders().empty()) << c.name;
        EXPECT_FALSE(h.helperRan()) << c.name;
    }
}

// At quit the store calls stop() and the manager ends with the program: no later turn of
// the event loop finishes the check, so its failure path must have run already.
TEST(UpdateManagerCheck, QuitBeforeInstallingLeavesNoUpdateFolderBehind) {
    struct Case {
        const char* name;
        UpdatePhase phase;
        const char* helper;
    };
    const Case cases[] = {
        {"during the download", UpdatePhase::downloading, "exit 1"},
        {"while the helper prepares", UpdatePhase::verifying, "exec sleep 30"},
    };
    for (const auto& c : cases) {
        UpdaterHarness h;
        h.helperScript(c.helper);
        // The archive stalls halfway, so the download is surely under way when we quit.
        h.publish("2.0.0", c.phase == UpdatePhase::downloading ? "archive_stall" : "", 65536);
        // check is called directly rather than through runCheck, so the test can act while the
        // check is still running; spinUntil waits up to 20000 for the chosen point.
        h.manager().check(false);
        ASSERT_TRUE(test::spinUntil(
            [&] {
                return c.phase == UpdatePhase::downloading ? h.manager().received() > 0 : h.helperRan();
            },
            20000))
            << c.name;
        ASSERT_EQ(h.manager().phase(), c.phase) << c.name;
        ASSERT_EQ(h.updateFolders().size(), 1u) << c.name;

        // stop must move the phase to error at once; destroying the manager afterwards must leave
        // no update folder.
        h.manager().stop();
        EXPECT_EQ(h.manager().phase(), UpdatePhase::error) << c.name;
        h.destroyManager();
        EXPECT_TRUE(h.updateFolders().empty()) << c.name;
    }
}

TEST(UpdateManagerCheck, StoredHelperErrorShowsAtStartUnchanged) {
    UpdaterHarness h;
    PrivateFiles::write("  could not swap\n", h.privateFolder() / "update-error.txt");
    h.manager().start(false);
    EXPECT_EQ(h.manager().phase(), UpdatePhase::error);
    // The stored text is shown exactly, blanks and line end included.
    EXPECT_EQ(h.manager().detail(), "  could not swap\n");
    EXPECT_EQ(h.manager().label(false), "Update could not finish · retry");
    h.manager().stop();
}

TEST(UpdateManagerCheck, CheckWhileBusyChangesNothing) {
    UpdaterHarness h;
    for (UpdatePhase phase : {UpdatePhase::checking, UpdatePhase::downloading, UpdatePhase::verifying,
                              UpdatePhase::installing}) {
        h.manager().setPhase(phase);
        int changes = 0;
        auto connection = QObject::connect(&h.manager(), &UpdateManager::changed, [&] { ++changes; });
        // A manual check in any busy phase must not emit changed at all.
        h.manager().check(true);
        EXPECT_EQ(changes, 0) << phaseName(phase);
        QObject::disconnect(connection);
    }
}

TEST(UpdateManagerLabel, EachPhaseInBothLanguages) {
    UpdaterHarness h;
    struct Case {
        UpdatePhase phase;
        const char* english;
        const char* persian;
    };
    const Case cases[] = {
        {UpdatePhase::idle, "Quillaven 1.0.0", "Quillaven 1.0.0"},
        {UpdatePhase::checking, "Checking for updates…", "بررسی نسخهٔ جدید…"},
        {UpdatePhase::downloading, "Downloading new version · 0%", "در حال دریافت نسخهٔ جدید · 0٪"},
        {UpdatePhase::verifying, "Verifying new version · 100%", "بررسی و آماده‌سازی نسخهٔ جدید · ۱۰۰٪"},
        {UpdatePhase::installing, "Installing · restarting automatically…", "در حال نصب؛ بازگشایی خودکار…"},
        {UpdatePhase::unpublished, "First Linux release is not published yet", "نسخهٔ لینوکس هنوز منتشر نشده است"},
        {UpdatePhase::rolledBack, "Previous version restored · check manually to retry",
         "نسخهٔ قبلی بازیابی شد؛ بررسی دستی برای تلاش مجدد"},
        {UpdatePhase::error, "Update could not finish · retry", "بررسی آپدیت انجام نشد؛ تلاش مجدد"},
        {UpdatePhase::current, "You’re up to date", "آخرین نسخه نصب شده است"},
    };
    for (const auto& c : cases) {
        h.manager().setPhase(c.phase);
        EXPECT_EQ(h.manager().label(false), c.english) << phaseName(c.phase);
        // label(true) gives the Persian text and label(false) the English text.
        EXPECT_EQ(h.manager().label(true), c.persian) << phaseName(c.phase);
    }
}

}  // namespace
}  // namespace qv
