/*
 * Tests the --verify-snapshot-access switch. It checks how the switch is picked out of the
 * arguments, the one-line JSON report built from a snapshot location, where the private identity
 * file is looked for, and what the program reports with and without its sandbox. prepare() saves a
 * sample snapshot and, when asked, a device key. check() runs the program with the sandbox
 * switched on or off through the environment.
 */
#include <gtest/gtest.h>

#include "QuillavenWidgets/Modes.h"
#include "QuillavenWidgets/Sandbox.h"
#include "QuillavenWidgets/SnapshotCheck.h"
#include "WidgetsSupport.h"

using namespace qv;
using namespace qv::widgets;

namespace {

// The whole report when the snapshot cannot be read, plus the newline the program prints; no other
// fields appear then.
const std::string unreadable = "{\"snapshot_readable\":false}\n";

// A home with a snapshot of `rates` quotes and, when asked, the application's device key.
void prepare(const test::TempHome& home, std::size_t rates, bool deviceKey) {
    test::sampleSnapshot("en", rates).save(home.snapshot());
    if (deviceKey) {
        std::filesystem::create_directories(home.deviceKey().parent_path());
        // The key's content is arbitrary filler.
        testsupport::spill(home.deviceKey(), std::string(32, 'k'));
    }
}

test::ProgramRun check(const test::TempHome& home, bool sandbox, const QStringList& arguments = {"--verify-snapshot-access"}) {
    QProcessEnvironment env = home.environment();
    // With the variable removed the sandbox is on; "off" turns it off.
    if (sandbox) env.remove("QUILLAVEN_WIDGETS_SANDBOX"); else env.insert("QUILLAVEN_WIDGETS_SANDBOX", "off");
    // The leak checker reads /proc at exit, which the sandbox closes (only sanitizer builds read this).
    if (sandbox) env.insert("ASAN_OPTIONS", QStringList{env.value("ASAN_OPTIONS"), "detect_leaks=0"}.join(':'));
    return test::runProgram(arguments, env);
}

}  // namespace

TEST(SnapshotCheck, SwitchIsAnExactArgumentInAnyPosition) {
    const struct {
        std::vector<std::string> arguments;
        bool check;
    } cases[] = {
        {{"--verify-snapshot-access"}, true},
        {{"--render", "x", "--verify-snapshot-access"}, true},
        {{"a", "--verify-snapshot-access", "b"}, true},
        {{"--verify-snapshot-access-now"}, false},
        {{"--verify-snapshot"}, false},
        {{"-verify-snapshot-access"}, false},
        {{" --verify-snapshot-access"}, false},
        {{}, false},
    };
    // Only an argument equal to the switch counts, wherever it stands; a longer word, a prefix, a
    // single dash or a leading space does not.
    for (const auto& c : cases) EXPECT_EQ(wantsSnapshotCheck(c.arguments), c.check) << ::testing::PrintToString(c.arguments);
}

TEST(SnapshotCheck, ReportWithoutLocationOrSnapshotSaysUnreadable) {
    test::TempHome home;
    EXPECT_EQ(snapshotAccessReport(std::nullopt), R"({"snapshot_readable":false})");
    EXPECT_EQ(snapshotAccessReport(home.snapshot()), R"({"snapshot_readable":false})");
    std::filesystem::create_directories(home.snapshot().parent_path());
    // A truncated document: a file that exists but does not parse is also unreadable.
    testsupport::spill(home.snapshot(), "{\"version\":1");
    EXPECT_EQ(snapshotAccessReport(home.snapshot()), R"({"snapshot_readable":false})");
}

TEST(SnapshotCheck, IdentityIsLookedForTwoFoldersAboveTheSnapshot) {
    // Two folders up from the snapshot, then into the application's own folder, the same layout
    // TempHome uses for deviceKey().
    EXPECT_EQ(identityPath("/h/.local/share/QuillavenWidgets/widget-snapshot-v1.json"),
              "/h/.local/share/Taldorix/device-key-v2");
}

TEST(SnapshotCheck, ProgramReportsOnATemporaryHomeWithoutTheSandbox) {
    test::TempHome home;
    prepare(home, 6, true);
    test::ProgramRun run = check(home, false);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Fields come in alphabetical key order; updated_at is the sample snapshot's time in Unix
    // seconds, with its fraction kept.
    EXPECT_EQ(run.out,
              "{\"private_identity_readable\":true,\"rate_count\":6,\"snapshot_readable\":true,"
              "\"updated_at\":1764067779.5}\n");

    std::filesystem::remove(home.deviceKey());
    // The switch is also found among other arguments, and removing the key flips only
    // private_identity_readable.
    run = check(home, false, {"first", "--verify-snapshot-access", "--last"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "{\"private_identity_readable\":false,\"rate_count\":6,\"snapshot_readable\":true,"
              "\"updated_at\":1764067779.5}\n");

    std::filesystem::remove(home.snapshot());
    run = check(home, false);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, unreadable);
}

// Inside the sandbox the snapshot is shared and the private key is not, where the kernel has
// Landlock; without it the report says the key is readable, which is the truth there.
TEST(SnapshotCheck, ProgramReportsOnATemporaryHomeInsideTheSandbox) {
    test::TempHome home;
    prepare(home, 4, true);
    // Landlock support is probed first, so the expected report matches what this kernel can
    // enforce.
    const bool landlock = landlockAbi() > 0;
    const test::ProgramRun run = check(home, true);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string("{\"private_identity_readable\":") + (landlock ? "false" : "true") +
                           ",\"rate_count\":4,\"snapshot_readable\":true,\"updated_at\":1764067779.5}\n");
    // The skip comes after the checks, so an unconfined run still has its report verified.
    if (!landlock) GTEST_SKIP() << "this kernel offers no Landlock: the check ran unconfined";
}

TEST(SnapshotCheck, SandboxedCheckNeverWritesTheSnapshot) {
    test::TempHome home;
    prepare(home, 6, false);
    const std::string before = testsupport::slurp(home.snapshot());
    // Both the content and the modification time must be unchanged after a sandboxed run.
    const auto time = std::filesystem::last_write_time(home.snapshot());
    EXPECT_EQ(check(home, true).exitCode, 0);
    EXPECT_EQ(testsupport::slurp(home.snapshot()), before);
    EXPECT_EQ(std::filesystem::last_write_time(home.snapshot()), time);
}
