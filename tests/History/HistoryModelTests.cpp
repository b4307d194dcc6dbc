// The history model: which refresh may publish, what stays on screen while a request loads
// again, what a failure or a cancellation leaves behind, and the exported file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "History/HistorySupport.h"
#include "Support/TempFolder.h"
#include "Taldorix/History/HistoryModel.h"
#include "Taldorix/Kit/SaveDialog.h"

namespace qv {
namespace {

using historytest::ScriptedLoader;
using historytest::waitFor;

// Fixed answers for the scripted loader: three dated days, and one entry whose date carries a time
// of day.
const std::vector<HistoryDay> week = {{"2025-11-20", 100.0}, {"2025-11-21", 110.0}, {"2025-11-22", 90.0}};
const std::vector<HistoryDay> day = {{"2025-11-25T10:00:00Z", 5.0}};

// Builds the model with an empty summary, the scripted loader and a clock that reads `clock`, so a
// test moves time by assigning to it. The null market client is ignored by the scripted loader.
struct Fixture {
    ScriptedLoader script;
    Instant clock = Instant::fromUnix(1764066600);
    HistoryModel model{HistorySummary({}), script.loader(), [this] { return clock; }};

    void refresh(const std::string& source, const std::string& asset, int days,
                 async::CancellationToken token = {}) {
        model.refresh(nullptr, source, asset, days, token);
    }
    historytest::LoaderCall& last() { return *script.calls.back(); }
    // Waits up to the default ten seconds; it does not fail the test on timeout, the checks after
    // it do.
    void settle() { waitFor([&] { return !model.loading(); }); }
};

TEST(HistoryModel, KeyJoinsSourceAssetAndDaysAndTheExportNameUsesTheAssetIdUnchanged) {
    EXPECT_EQ(HistoryModel::requestKey("vantiro", "usd-irt", 7), "vantiro:usd-irt:7");
    EXPECT_EQ(HistoryModel::exportName("gold-18k"), "Quillaven-gold-18k.csv");
    EXPECT_EQ(HistoryModel::exportName("usd-irt"), "Quillaven-usd-irt.csv");
    // The save dialog proposes a name that stays in the chosen folder, whatever the id holds.
    EXPECT_EQ(kit::safeFileName(HistoryModel::exportName("../a/b\"c")), "Quillaven-..-a-b\"c.csv");
}

// The request key decides what a refresh shows while it waits: the same key keeps the held days
// and time, and any other key clears them before the loader answers.
TEST(HistoryModel, ReloadingTheSameRequestKeepsTheHeldHistoryWhileANewRequestEmptiesItAtOnce) {
    Fixture f;
    f.refresh("vantiro", "usd-irt", 7);
    EXPECT_TRUE(f.model.loading());
    EXPECT_EQ(f.last().days, 7);
    f.last().answerWith(week);
    f.settle();
    EXPECT_EQ(f.model.summary().samples, 3);
    EXPECT_EQ(f.model.lastUpdated(), f.clock);
    EXPECT_EQ(f.model.request(), "vantiro:usd-irt:7");

    // The same request: the old history and its time stay while it loads.
    f.clock = f.clock + 300;
    // Five minutes later the same key is refreshed; the held answer and its old time, clock minus
    // 300, stay until the new answer lands and stamps the new clock.
    f.refresh("vantiro", "usd-irt", 7);
    EXPECT_TRUE(f.model.loading());
    EXPECT_EQ(f.model.summary().samples, 3);
    EXPECT_EQ(f.model.lastUpdated(), f.clock + -300);
    f.last().answerWith({{"2025-11-22", 95.0}});
    f.settle();
    EXPECT_EQ(f.model.summary().samples, 1);
    EXPECT_EQ(f.model.lastUpdated(), f.clock);

    // Another period: emptied before any answer.
    f.refresh("vantiro", "usd-irt", 1);
    // Only the period changed (7 to 1), which is enough for a new key and an immediate empty
    // summary with no time.
    EXPECT_EQ(f.model.summary().samples, 0);
    EXPECT_TRUE(f.model.summary().days.empty());
    EXPECT_FALSE(f.model.lastUpdated());
    EXPECT_EQ(f.model.request(), "vantiro:usd-irt:1");
}

// Each refresh raises the generation, and only the answer of the newest generation is published or
// ends the loading.
TEST(HistoryModel, OnlyTheNewestOfOverlappingRefreshesPublishesAndEndsTheLoading) {
    Fixture f;
    f.refresh("vantiro", "usd-irt", 7);
    auto older = f.script.calls.back();
    f.refresh("vantiro", "usd-irt", 30);
    auto newer = f.script.calls.back();
    // Two refreshes so far give generation 2; the first call is now stale.
    EXPECT_EQ(f.model.generation(), 2);

    newer->answerWith(day);
    f.settle();
    EXPECT_EQ(f.model.summary().days, day);

    // The older period's answer arrives last: dropped, and it does not touch the loading.
    f.refresh("vantiro", "usd-irt", 30);
    // The third refresh keeps loading on while the stale seven-day call is answered.
    auto third = f.script.calls.back();
    older->answerWith(week);
    // A condition that is never true just spins the event loop for 30 ms, giving the stale
    // coroutine time to run and, if it were wrongly accepted, to publish.
    waitFor([] { return false; }, 30);
    EXPECT_EQ(f.model.summary().days, day);
    EXPECT_TRUE(f.model.loading());
    // Only this newest call may end the loading; its failure sets the error but leaves the held
    // day from the earlier answer.
    third->failWith("HTTP 502 · /history");
    f.settle();
    EXPECT_EQ(f.model.error(), "HTTP 502 · /history");
    EXPECT_EQ(f.model.summary().days, day);  // a failed reload keeps the held history
}

// An error lasts only until the next refresh starts, and a superseded call's failure never sets it
// again.
TEST(HistoryModel, AFailureIsClearedByTheNextRefreshAndAnOldFailureArrivingLateIsIgnored) {
    Fixture f;
    f.refresh("vantiro", "usd-irt", 7);
    f.last().failWith("The request timed out.");
    f.settle();
    EXPECT_EQ(f.model.error(), "The request timed out.");
    EXPECT_EQ(f.model.summary().samples, 0);
    EXPECT_FALSE(f.model.lastUpdated());

    f.refresh("vantiro", "usd-irt", 7);
    auto first = f.script.calls.back();
    EXPECT_EQ(f.model.error(), "");  // cleared at the start
    f.refresh("vantiro", "usd-irt", 7);
    // The refresh just above made `first` stale, so its failure text "late" must not appear.
    first->failWith("late");
    waitFor([] { return false; }, 30);
    EXPECT_EQ(f.model.error(), "");
    f.last().answerWith(week);
    f.settle();
    EXPECT_EQ(f.model.error(), "");
    EXPECT_EQ(f.model.summary().samples, 3);
}

// Cancelling through the token passed to refresh drops the answer yet still turns loading off, so
// the window does not spin forever.
TEST(HistoryModel, ACancelledRefreshPublishesNothingButStillEndsItsLoading) {
    Fixture f;
    async::CancellationToken token;
    f.refresh("vantiro", "usd-irt", 7, token);
    token.cancel();
    f.settle();
    EXPECT_FALSE(f.model.loading());
    EXPECT_EQ(f.model.error(), "");
    EXPECT_EQ(f.model.summary().samples, 0);

    // Cancelled after its answer was ready but before it was taken: still nothing.
    async::CancellationToken second;
    f.refresh("vantiro", "usd-irt", 7, second);
    // The answer is set but the loader coroutine only notices it on its next 1 ms wake-up, so the
    // cancel lands between the answer being ready and the model taking it.
    f.last().answerWith(week);
    second.cancel();
    f.settle();
    EXPECT_EQ(f.model.summary().samples, 0);
}

// With no scripted loader and no market client the model's own loader fails straight away; the
// request key is still recorded.
TEST(HistoryModel, WithoutAMarketClientTheDefaultLoaderFailsAtOnceWithTheIdentityText) {
    HistoryModel model;
    model.refresh(nullptr, "vantiro", "usd-irt", 7);
    waitFor([&] { return !model.loading(); });
    EXPECT_EQ(model.error(), "Invalid device enrollment");
    EXPECT_FALSE(model.loading());
    EXPECT_EQ(model.request(), "vantiro:usd-irt:7");
}

// The model is destroyed while its call waits; answering afterwards must not reach the freed
// model. Passing means no crash, and the loader's destructor then waits for the coroutine to end.
TEST(HistoryModel, AModelClosedWhileItsRefreshWaitsIsLeftAlone) {
    ScriptedLoader script;
    auto model = std::make_unique<HistoryModel>(HistorySummary({}), script.loader());
    model->refresh(nullptr, "vantiro", "usd-irt", 7);
    auto call = script.calls.back();
    model.reset();
    call->answerWith(week);
    waitFor([] { return false; }, 30);
    SUCCEED();
}

// Six entries become four days: the formula-like date is dropped, the second 22nd (95) replaces
// the first, and the negative and NaN prices become days without a price. Sorted, that is the 19th
// (100), 20th (none), 21st (none), 22nd (95): two samples and a change of -5 from 100 to 95.
TEST(HistoryModel, HostileAnswersAreCleanedBeforeTheyAreHeld) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Fixture f;
    f.refresh("vantiro", "usd-irt", 7);
    f.last().answerWith({{"2025-11-22", 90.0},
                         {"2025-11-20", -4.0},
                         {"2025-11-21", nan},
                         {"=HYPERLINK(\"x\")", 1.0},
                         {"2025-11-22", 95.0},
                         {"2025-11-19", 100.0}});
    f.settle();
    const auto& s = f.model.summary();
    ASSERT_EQ(s.days.size(), 4u);
    EXPECT_EQ(s.days.front().date, "2025-11-19");
    EXPECT_EQ(s.days.back(), HistoryDay("2025-11-22", 95.0));
    EXPECT_EQ(s.samples, 2);
    EXPECT_FALSE(s.days[1].price);
    EXPECT_DOUBLE_EQ(*s.change, -5.0);
}

// Reads in binary so the CSV's line endings are compared exactly as written.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The save dialog is replaced by a callback that records the proposed name and holds the answer,
// so the test decides when and what the user chooses.
TEST(HistoryExport, WritesTheExactCsvWhereTheUserChoseAndNothingWhenTheDialogIsCancelled) {
    testsupport::TempFolder folder;
    HistoryModel model(HistorySummary({{"2025-11-21", 1234567.5}, {"2025-11-20", 100.0}, {"2025-11-22", std::nullopt},
                                       {"2025-11-23T08:30:00Z", 0.25}}));
    QString proposed;
    std::function<void(std::optional<std::filesystem::path>)> answer;
    auto choose = [&](const QString& name, std::function<void(std::optional<std::filesystem::path>)> chosen) {
        proposed = name;
        answer = std::move(chosen);
    };

    model.exportCsv("gold-18k", choose, Language::english);
    EXPECT_EQ(proposed, "Quillaven-gold-18k.csv");
    // A cancelled dialog writes nothing at all.
    answer(std::nullopt);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    model.exportCsv("gold-18k", choose, Language::english);
    answer(folder.path() / "out.csv");
    // Rows are sorted by date, each price keeps at least one decimal, a large price is not put in
    // exponent form, and a day without a price has an empty field.
    EXPECT_EQ(slurp(folder.path() / "out.csv"),
              "date,price\n"
              "2025-11-20,100.0\n"
              "2025-11-21,1234567.5\n"
              "2025-11-22,\n"
              "2025-11-23T08:30:00Z,0.25\n");
    EXPECT_EQ(model.error(), "");
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Each failing write returns false with a localized message naming the file and the system's
// reason, and leaves the model's days, loading and any file already there untouched.
TEST(HistoryExport, AFailedWriteSaysWhyAndLeavesTheFileThatWasThere) {
    testsupport::TempFolder folder;
    HistoryModel model{HistorySummary(week)};
    const auto locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    { std::ofstream(locked / "old.csv") << "old"; }
    // `taken.csv` is a directory, so writing to it fails whoever runs the test.
    std::filesystem::create_directory(locked / "taken.csv");
    // Permissions do not bind the superuser, so those cases only run for other users.
    const bool permissionsBind = ::geteuid() != 0;
    ::chmod(locked.c_str(), 0500);

    struct Case {
        std::filesystem::path path;
        Language language;
        std::string error;
        bool needsPermissions;
    };
    const Case cases[] = {
        {locked / "old.csv", Language::english, "Could not save “old.csv”: Permission denied", true},
        {locked / "old.csv", Language::persian, "فایل «old.csv» ذخیره نشد: Permission denied", true},
        {folder.path() / "missing" / "a.csv", Language::english, "Could not save “a.csv”: No such file or directory",
         false},
        {locked / "taken.csv", Language::english, "Could not save “taken.csv”: Is a directory", false},
    };
    for (const auto& c : cases) {
        // Skipped for the superuser, for whom the read-only folder does not block the write.
        if (c.needsPermissions && !permissionsBind) continue;
        EXPECT_FALSE(model.writeCsv(c.path, c.language));
        EXPECT_EQ(model.error(), c.error) << c.path;
        EXPECT_FALSE(model.loading());
        EXPECT_EQ(model.summary().samples, 3);
    }
    ::chmod(locked.c_str(), 0700);
    // Back in a writable folder: the old file keeps its text and only its two entries remain, so
    // no partial or temporary file is left.
    EXPECT_EQ(slurp(locked / "old.csv"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), {}), 2);
}

// Overwriting keeps the existing file's mode, here 0640; a new file gets 0666 minus the umask, so
// 022 gives 0644.
TEST(HistoryExport, ReplacingAFileKeepsItsModeAndANewFileFollowsTheUmask) {
    testsupport::TempFolder folder;
    HistoryModel model{HistorySummary(week)};
    const auto kept = folder.path() / "kept.csv";
    { std::ofstream(kept) << "old"; }
    ::chmod(kept.c_str(), 0640);
    ASSERT_TRUE(model.writeCsv(kept, Language::english));
    struct stat info {};
    ::stat(kept.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(slurp(kept).substr(0, 11), "date,price\n");

    // `umask` returns the previous mask, which is restored right after the write so other tests
    // keep the process's setting.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(model.writeCsv(folder.path() / "new.csv", Language::english));
    ::umask(mask);
    ::stat((folder.path() / "new.csv").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

}  // namespace
}  // namespace qv
