/*
 * Tests small launch-time decisions: how incoming links are buffered, how a single-holder lock
 * file behaves, whether a starting copy carries on, hands over or replaces the installed one,
 * which note a notification response names, and how bursts of screen reports are batched. Most
 * tests are tables of cases run against pure decision functions. The lock and version tests work
 * in a temporary folder, and the wait and screen tests need the Qt event loop to run.
 */
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>

#include <QTimer>

#include <gtest/gtest.h>

#include "Support/TempFolder.h"
#include "Platform/Notifications.h"
#include "Taldorix/Launch/InstanceLock.h"
#include "Taldorix/Launch/LinkQueue.h"
#include "Taldorix/Launch/NotificationAnswer.h"
#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/CalendarNotes.h"
#include "Taldorix/Launch/RunningCopy.h"
#include "Taldorix/Launch/ScreenChanges.h"
#include "Platform/PrivateBus.h"

namespace qv {
namespace {

// Builds count links numbered from `from`; for example, links(8, 2) gives ids n8 and n9, so cases
// can describe overlapping deliveries as ranges.
std::vector<std::string> links(int from, int count) {
    std::vector<std::string> out;
    for (int i = from; i < from + count; ++i) out.push_back("quillaven://note?id=n" + std::to_string(i));
    return out;
}

// A delivery is one add call, and only its first ten links are considered. A link already waiting
// is skipped, and empty links or ones longer than maxLength are dropped, so {n0, n1} then {n1, n2}
// leaves n0, n1, n2. take returns the links in arrival order and leaves the queue empty.
TEST(LinkQueue, KeepsTheFirstTenOfEachDeliveryInOrderWithoutDuplicatesOrOversizedLinks) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> deliveries;
        std::vector<std::string> expected;
    };
    // The prefix plus maxLength characters makes this link exceed the limit by the prefix's
    // length.
    const std::string longLink = "quillaven://note?id=" + std::string(LinkQueue::maxLength, 'x');
    std::vector<std::string> firstTen = links(0, 10);
    std::vector<std::string> sixteen = links(0, 8);
    for (const auto& l : links(8, 8)) sixteen.push_back(l);
    const std::vector<Case> cases = {
        {"eleven in one delivery: the eleventh is lost", {links(0, 11)}, firstTen},
        {"two deliveries of eight: all sixteen", {links(0, 8), links(8, 8)}, sixteen},
        {"a link already waiting is not queued again", {links(0, 2), links(1, 2)}, links(0, 3)},
        {"an oversized or empty link is dropped", {{longLink, "", "quillaven://show"}}, {"quillaven://show"}},
    };
    for (const auto& c : cases) {
        LinkQueue queue;
        for (const auto& d : c.deliveries) queue.add(d);
        EXPECT_EQ(queue.take(), c.expected) << c.name;
        EXPECT_TRUE(queue.waiting().empty()) << c.name;
    }
}

// Each link arrives as its own delivery, so the per-delivery limit of ten never applies. The queue
// keeps the first capacity links, from n0 upward, and drops the rest.
TEST(LinkQueue, AThousandLinksBeforeStartUpStayWithinTheCap) {
    LinkQueue queue;
    for (int i = 0; i < 1000; ++i) queue.add({"quillaven://note?id=n" + std::to_string(i)});
    const auto waiting = queue.take();
    ASSERT_EQ(waiting.size(), LinkQueue::capacity);
    EXPECT_EQ(waiting.front(), "quillaven://note?id=n0");
    EXPECT_EQ(waiting.back(), "quillaven://note?id=n" + std::to_string(LinkQueue::capacity - 1));
}

// The lock folder is made owner-only (0700) and the lock file 0600. FD_CLOEXEC keeps the held
// descriptor from passing into programs started with exec. A second holder in the same process
// gets busy and keeps descriptor -1 until the first one releases.
TEST(InstanceLock, OneHolderAtATimeOwnerOnlyAndNotInheritedByChildren) {
    testsupport::TempFolder home;
    const auto folder = home.path() / "Taldorix";
    ASSERT_TRUE(makePrivateFolder(folder));
    EXPECT_EQ(testsupport::modeOf(folder), 0700u);

    InstanceLock first;
    ASSERT_EQ(first.acquire(folder), InstanceLock::Result::held);
    EXPECT_EQ(testsupport::modeOf(folder / InstanceLock::fileName), 0600u);
    EXPECT_TRUE(::fcntl(first.descriptor(), F_GETFD) & FD_CLOEXEC);

    InstanceLock second;
    EXPECT_EQ(second.acquire(folder), InstanceLock::Result::busy);
    EXPECT_EQ(second.descriptor(), -1);

    first.release();
    EXPECT_EQ(first.descriptor(), -1);
    EXPECT_EQ(second.acquire(folder), InstanceLock::Result::held);
}

// Each of three folders makes the lock file unusable: a symbolic link in its place, a path that is
// a regular file, and a directory where the file should be. Every acquire must fail with a message
// and no descriptor.
TEST(InstanceLock, AFileThatCannotBeALockFails) {
    testsupport::TempFolder home;
    // A link in place of the lock file is never followed.
    const auto linked = home.path() / "linked";
    std::filesystem::create_directories(linked);
    std::filesystem::create_symlink(home.path() / "elsewhere", linked / InstanceLock::fileName);
    // A folder that is a file.
    const auto notAFolder = home.path() / "file";
    testsupport::spill(notAFolder, "x");
    // A folder in place of the file.
    const auto folderInPlace = home.path() / "folder";
    std::filesystem::create_directories(folderInPlace / InstanceLock::fileName);

    for (const auto& folder : {linked, notAFolder, folderInPlace}) {
        InstanceLock lock;
        EXPECT_EQ(lock.acquire(folder), InstanceLock::Result::failed) << folder;
        EXPECT_FALSE(lock.error().empty()) << folder;
        EXPECT_EQ(lock.descriptor(), -1) << folder;
    }
    // The link's target must not exist afterwards, which shows acquire did not create a file
    // through the link.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "elsewhere"));
    // A private folder cannot be made beneath a regular file.
    EXPECT_FALSE(makePrivateFolder(notAFolder / "Taldorix"));
}

// running is the path of a copy already running; own is this copy's bundle path, which is none for
// a build tree; installed is the installed copy's version. A copy running outside install is left
// to the lock (carryOn). Against a running installed copy, only a newer own version gives replace,
// and the rest hand over. The unreadable case uses 0.0.0, the value installedVersionAt reports for
// a missing bundle, so any real version counts as newer.
TEST(RunningCopy, OnlyANewerCopyFromElsewhereReplacesTheInstalledOne) {
    const std::filesystem::path install = "/home/u/Applications/Taldorix/Taldorix.app";
    const std::filesystem::path downloads = "/home/u/Downloads/Taldorix.app";
    using D = RunningCopy::Decision;
    struct Case {
        const char* name;
        std::optional<std::filesystem::path> running;
        std::optional<std::filesystem::path> own;
        std::string ownVersion;
        std::string installed;
        D expected;
    };
    const std::vector<Case> cases = {
        {"no running copy", std::nullopt, downloads, "2.0.0", "1.0.0", D::carryOn},
        {"a running copy elsewhere is left to the lock", downloads, install, "1.0.0", "1.0.0", D::carryOn},
        {"a second start of the installed copy", install, install, "1.0.0", "1.0.0", D::handOver},
        {"the same version from elsewhere", install, downloads, "1.0.0", "1.0.0", D::handOver},
        {"an older version from elsewhere", install, downloads, "0.9.0", "1.0.0", D::handOver},
        {"a newer version from elsewhere", install, downloads, "1.0.1", "1.0.0", D::replace},
        {"an unreadable installed version", install, downloads, "0.0.1", "0.0.0", D::replace},
        {"a build tree copy that is newer", install, std::nullopt, "1.1.0", "1.0.0", D::replace},
    };
    for (const auto& c : cases) {
        RunningCopy copy{c.running, install, c.own, c.ownVersion, c.installed};
        EXPECT_EQ(copy.decide(), c.expected) << c.name;
    }
}

// The wait for a replaced copy runs for up to 12 s: events (drawing, bus calls) are handled
// meanwhile, and it ends at the first check at or after its deadline.
TEST(RunningCopy, TheWaitForAReplacedCopyKeepsHandlingEvents) {
    using namespace std::chrono;
    // singleShot(0) only fires when events are processed, so handled turns true only if
    // waitForQuit runs the event loop between its checks.
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    auto start = steady_clock::now();
    // The copy counts as gone once an event has been handled.
    EXPECT_TRUE(RunningCopy::waitForQuit([&] { return handled; }, milliseconds(1500), milliseconds(100)))
        << "no event was handled while waiting";
    // Finishing well under 1000 ms shows the wait ends at the check that passes, not at its 1500
    // ms limit.
    EXPECT_LT(steady_clock::now() - start, milliseconds(1000));

    start = steady_clock::now();
    // A check that never passes returns false, no earlier than the 300 ms deadline and not far
    // past it.
    EXPECT_FALSE(RunningCopy::waitForQuit([] { return false; }, milliseconds(300), milliseconds(100)));
    EXPECT_GE(steady_clock::now() - start, milliseconds(300));
    EXPECT_LT(steady_clock::now() - start, milliseconds(1000));
}

TEST(RunningCopy, ReadsTheProcessAndTheInstalledVersion) {
    // The current process counts as running and pid 0 does not.
    EXPECT_TRUE(RunningCopy::running(::getpid()));
    EXPECT_FALSE(RunningCopy::running(0));
    testsupport::TempFolder home;
    // A bundle with no Info.json reads as 0.0.0; otherwise the version comes from
    // CFBundleShortVersionString in Contents/Info.json.
    EXPECT_EQ(RunningCopy::installedVersionAt(home.path() / "Missing.app"), "0.0.0");
    std::filesystem::create_directories(home.path() / "T.app" / "Contents");
    testsupport::spill(home.path() / "T.app" / "Contents" / "Info.json", R"({"CFBundleShortVersionString": "3.2.1"})");
    EXPECT_EQ(RunningCopy::installedVersionAt(home.path() / "T.app"), "3.2.1");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The note ids prefix one another (a, a-1, abc, abcd), so they check that matching takes a whole
// id. A note_id entry names the note directly. Without one, the notification identifier must be a
// known id, a hyphen and only digits: abcd-3 gives abcd and a-1-2 gives a-1, while abc-, abc-1x
// and abcx-1 give nothing. Silence follows the action even when no note matches. Dismissed and
// other actions give neither a note nor silence, despite a note_id.
TEST(NotificationAnswer, AClickOrSilenceNamesTheNoteDismissingDoesNothing) {
    CalendarNotes notes;
    for (const char* id : {"abc", "abcd", "x", "a", "a-1"}) {
        CalendarNote n;
        n.id = id;
        notes.items.push_back(n);
    }
    struct Case {
        const char* name;
        NotificationResponse response;
        std::optional<std::string> note;
        bool silence;
    };
    const std::vector<Case> cases = {
        {"a click with note_id", {"zzz-1", notification::defaultAction, {{"note_id", "x"}}}, "x", false},
        {"silence with note_id", {"zzz-1", notification::silenceNoteAction, {{"note_id", "x"}}}, "x", true},
        {"a click without note_id: the id and a hyphen", {"abcd-3", notification::defaultAction, {}}, "abcd", false},
        {"the id continued without a hyphen matches no note", {"abcx-1", notification::defaultAction, {}},
         std::nullopt, false},
        {"a hyphenated id is matched whole, not by an earlier note's prefix", {"a-1-2", notification::defaultAction, {}},
         "a-1", false},
        {"the id and a hyphen without a number matches no note", {"abc-", notification::defaultAction, {}},
         std::nullopt, false},
        {"the id, a hyphen and more than a number matches no note", {"abc-1x", notification::silenceNoteAction, {}},
         std::nullopt, true},
        {"dismissed", {"abc-1", "dismissed", {{"note_id", "abc"}}}, std::nullopt, false},
        {"another action", {"abc-1", "OTHER", {{"note_id", "abc"}}}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto answer = NotificationAnswer::of(c.response, notes);
        EXPECT_EQ(answer.noteId, c.note) << c.name;
        EXPECT_EQ(answer.silence, c.silence) << c.name;
    }
}

// ScreenChanges calls its callback once the reports have stopped for a batch. Three signals
// emitted together cause no call at once and a single call later, and waiting 2 × batchMs more
// confirms no second call follows.
TEST(ScreenChanges, ABurstOfScreenReportsPlacesThePanelsOnceAfterItEnds) {
    int calls = 0;
    ScreenChanges changes([&] { ++calls; });
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);

    // A mode change reports several changes at once: one call once they stop.
    emit screen->geometryChanged(screen->geometry());
    emit screen->availableGeometryChanged(screen->availableGeometry());
    emit app->primaryScreenChanged(screen);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(test::waitFor([&] { return calls == 1; }, 3000));
    test::spin(2 * ScreenChanges::batchMs);
    EXPECT_EQ(calls, 1);

    // A screen plugged in, one taken away: each a change.
    emit app->screenAdded(screen);
    EXPECT_TRUE(test::waitFor([&] { return calls == 2; }, 3000));
    emit app->screenRemoved(screen);
    EXPECT_TRUE(test::waitFor([&] { return calls == 3; }, 3000));

    // Stopped (the program shutting down): nothing more.
    emit screen->geometryChanged(screen->geometry());
    // Stopping right after a report drops the pending call, so the count stays at 3.
    changes.stop();
    test::spin(2 * ScreenChanges::batchMs);
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace qv
