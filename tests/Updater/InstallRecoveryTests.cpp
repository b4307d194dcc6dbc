// What a killed updater helper leaves behind, and how the next start of the application or
// of the helper finishes or undoes it.

#include <gtest/gtest.h>

#include <csignal>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ReleaseCheck/InstallJournal.h"
#include "Taldorix/Updater/UpdateRecovery.h"
#include "Updater/HelperWorld.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::goodBundle;
using test::HelperWorld;
using test::slurp;

std::vector<fs::path> stagingFolders(const HelperWorld& w) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(w.install().parent_path()))
        if (e.path().filename().string().rfind(".Install-", 0) == 0) found.push_back(e.path());
    return found;
}

// Runs the helper in a child process that dies by SIGKILL the `nth` time it reaches `step`:
// no failure path, no clean-up, as when the session ends or the user kills it.
void runKilledAt(HelperWorld& w, const char* step, int nth) {
    const pid_t child = ::fork();
    if (child == 0) {
        int seen = 0;
        w.hooks.reached = [&](const char* at) {
            if (std::string_view(at) == step && ++seen == nth) ::raise(SIGKILL);
        };
        w.run();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the helper was not killed at " << step;
}

// Runs the helper to its end in a child process, as the real one runs: its journal then names
// a process that has ended.
int runToTheEnd(HelperWorld& w) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(w.run());
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

release::Recovery nextStart(const HelperWorld& w) {
    return release::recoverInterruptedInstall({w.privateFolder(), w.install(), {}}, true);
}

// Each point where a killed helper used to leave its work half done. At the next start the
// previous copy is back byte for byte, unless the new one had confirmed its start; either
// way no staging folder, update folder or journal is left.
TEST(UpdaterHelper, WhatAKilledHelperLeftIsUndoneOrFinishedAtTheNextStart) {
    using release::Recovery;
    struct Case {
        const char* name;
        const char* step;
        int nth;
        const char* program;  // of the new version; "broken B" never confirms its start
        Recovery outcome;
        const char* installed;
    };
    const Case cases[] = {
        {"while unpacking", "unpacking", 3, "B", Recovery::cleaned, "A"},
        {"once prepared", "prepared", 1, "B", Recovery::cleaned, "A"},
        {"right after the swap", "swapped", 1, "B", Recovery::rolledBack, "A"},
        {"while a broken new version starts", "started", 1, "broken B", Recovery::rolledBack, "A"},
        {"after the new version confirmed its start", "started", 1, "B", Recovery::finished, "B"},
    };
    for (const auto& c : cases) {
        HelperWorld w;
        w.stage(goodBundle("2.0.0", c.program));
        const std::string before = w.installSnapshot();
        runKilledAt(w, c.step, c.nth);
        // What the dead helper left: its staging folder and the update folder with the download.
        EXPECT_EQ(stagingFolders(w).size(), 1u) << c.name;
        EXPECT_TRUE(fs::exists(w.folder() / "download.zip")) << c.name;

        EXPECT_EQ(nextStart(w), c.outcome) << c.name;
        EXPECT_EQ(slurp(w.install() / "Contents" / "MacOS" / "Taldorix"), c.installed) << c.name;
        if (std::string_view(c.installed) == "A") {
            EXPECT_EQ(w.installSnapshot(), before) << c.name;
        }
        EXPECT_TRUE(stagingFolders(w).empty()) << c.name;
        EXPECT_FALSE(fs::exists(w.folder())) << c.name;
        EXPECT_FALSE(fs::exists(w.privateFolder() / "update-journal.json")) << c.name;
        // Only a roll-back has something to tell; an interruption marks no version failed.
        EXPECT_EQ(w.shared("update-error.txt").value_or(""),
                  c.outcome == Recovery::rolledBack
                      ? "Application installation failed: the update was interrupted; the previous version is restored"
                      : "")
            << c.name;
        EXPECT_FALSE(w.shared("failed-version.txt")) << c.name;
        // Nothing more to do at the start after.
        EXPECT_EQ(nextStart(w), Recovery::nothing) << c.name;
    }
}

// Leftovers are only someone else's to remove once nobody works on them: a live helper owns
// its journal and every folder, and a running copy of the application did this at its start.
TEST(UpdateRecovery, StaleFoldersGoOnlyWhenNoHelperOrOtherCopyStillWorks) {
    HelperWorld w;
    w.stage(goodBundle());
    const fs::path staging = w.install().parent_path() / ".Install-Ab3dE9";
    fs::create_directories(staging / "Taldorix.app");
    release::InstallJournal journal = release::InstallJournal::ofThisProcess();  // alive: this test
    journal.updateFolder = w.folder();
    journal.staging = staging;
    journal.version = "2.0.0";
    journal.write(w.privateFolder());
    const updater::RecoveryStart start{w.privateFolder(), w.install(), {}, {}};

    EXPECT_EQ(nextStart(w), release::Recovery::busy);
    EXPECT_FALSE(updater::recoverInterruptedUpdate(start));
    EXPECT_TRUE(fs::exists(staging));
    EXPECT_TRUE(fs::exists(w.folder() / "download.zip"));

    // A copy killed while it downloaded left only its update folder; another copy runs.
    release::InstallJournal::remove(w.privateFolder());
    const int lock = ::open((w.privateFolder() / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(updater::recoverInterruptedUpdate(start));
    EXPECT_TRUE(fs::exists(w.folder() / "download.zip"));

    // Once that copy has ended, the next start removes it. A journal that cannot be read
    // names nothing to remove (the staging folder stays) and blocks nothing later.
    ::close(lock);
    testsupport::spill(w.privateFolder() / release::InstallJournal::fileName, "{\"helper\":");
    EXPECT_FALSE(updater::recoverInterruptedUpdate(start));
    EXPECT_FALSE(fs::exists(w.folder()));
    EXPECT_FALSE(fs::exists(w.privateFolder() / release::InstallJournal::fileName));
    EXPECT_TRUE(fs::exists(staging));
    EXPECT_EQ(slurp(w.install() / "Contents" / "MacOS" / "Taldorix"), "A");
}

// The unconfirmed new version itself is what starts next: it takes itself back and hands
// over to the restored copy, started with the same arguments.
TEST(UpdateRecovery, UnconfirmedNewVersionStartingHandsOverToTheRestoredCopy) {
    HelperWorld w;
    w.stage(goodBundle());
    runKilledAt(w, "swapped", 1);
    std::vector<fs::path> started;
    const updater::RecoveryStart start{w.privateFolder(), w.install(), fs::canonical(w.install()),
                                       [&](const fs::path& program) {
                                           started.push_back(program);
                                           return true;
                                       }};
    EXPECT_EQ(updater::recoverInterruptedUpdate(start), 0);
    EXPECT_EQ(started, std::vector<fs::path>{w.install() / "Contents" / "MacOS" / "Taldorix"});
    EXPECT_EQ(slurp(w.install() / "Contents" / "MacOS" / "Taldorix"), "A");
}

TEST(UpdateRecovery, PreviousCopyThatCouldNotBePutBackIsPutBackAtTheNextStart) {
    HelperWorld w;
    w.stage(goodBundle("2.0.0", "broken B"));
    w.failExchange = 2;  // the helper's own roll-back fails
    EXPECT_EQ(runToTheEnd(w), 1);
    EXPECT_EQ(slurp(w.install() / "Contents" / "MacOS" / "Taldorix"), "broken B");
    EXPECT_EQ(nextStart(w), release::Recovery::rolledBack);
    EXPECT_EQ(slurp(w.install() / "Contents" / "MacOS" / "Taldorix"), "A");
    EXPECT_TRUE(stagingFolders(w).empty());
}

}  // namespace
}  // namespace qv
