// A first start as a new user meets it: the Settings window that opens by itself on the
// desktop widgets page, read back as a screen reader reads it, and the run command's trial.

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "AccessibleNames.h"
#include "Desktop/Desktop.h"
#include "Market/TestSupport.h"
#include "ProgramRun.h"
#include "Support/TempFolder.h"
#include "Taldorix/Registration/SystemWidgetSetup.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using programtest::AccessibleNames;
using programtest::Home;
using programtest::output;
using programtest::ProgramRun;
using test::Desktop;

std::string registrationText(NativeWidgetInstallation::State state, Language language) {
    return SystemWidgetSetup::make(state, language).status;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += "[" + n + "] ";
    return out;
}

// The program's largest window: the Settings window on a first start.
std::optional<test::WindowId> largestWindow(qint64 pid) {
    const auto out = Desktop::current()->run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
    std::optional<test::WindowId> best;
    int area = 0;
    std::istringstream lines(out.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const auto id = std::stoul(line);
        if (const auto g = Desktop::current()->geometry(id); g && g->width * g->height > area) {
            area = g->width * g->height;
            best = id;
        }
    }
    return best;
}

// Every file below `folder`, relative to it.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory()) files.push_back(fs::relative(it->path(), folder).string());
    return files;
}

class FirstRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Desktop::current() && Desktop::current()->ready());
        test::MarketSim::shared().reset();
    }
};

TEST_F(FirstRun, TheWidgetsPageOfTheFirstSettingsWindowFollowsTheRegistrationToReady) {
    for (const Language language : {Language::persian, Language::english}) {
        SCOPED_TRACE(std::string(language.code()));
        AccessibleNames screenReader;
        Home home(language);
        fs::remove(home.config() / "Taldorix" / "defaults.json");  // never started before
        ProgramRun run(home, {}, TALDORIX_BUNDLED_PROGRAM);  // the bundle carries the widgets
        ASSERT_TRUE(Desktop::waitUntil([&] { return fs::exists(home.readyMarker()); }, 30000)) << run.errors();
        const std::string ready = registrationText(NativeWidgetInstallation::State::ready, language);
        std::vector<std::string> names;
        EXPECT_TRUE(Desktop::waitUntil([&] {
            names = screenReader.of(run.pid());
            return std::find(names.begin(), names.end(), ready) != names.end();
        }, 40000)) << joined(names);
        const std::string unavailable = registrationText(NativeWidgetInstallation::State::unavailable, language);
        EXPECT_EQ(std::find(names.begin(), names.end(), unavailable), names.end());
        Desktop::waitUntil([] { return false; }, 500);  // drawn
        if (const auto settings = largestWindow(run.pid()))
            Desktop::current()->screenshot(*settings,
                                           output("first-run-settings-" + std::string(language.code()) + ".png").string());
    }
}

// `scripts/run` from a fresh home: its trial keeps to its own folders, and the first window
// reaches "ready" there too.
TEST_F(FirstRun, TheRunCommandKeepsItsTrialApartFromTheUsersFolders) {
    AccessibleNames screenReader;
    testsupport::TempFolder scratch;
    const fs::path home = scratch.path() / "home";
    const fs::path trial = scratch.path() / "trial";
    fs::create_directories(home);

    QProcessEnvironment env;
    for (const char* name : {"PATH", "LANG", "TMPDIR"})
        if (const char* value = std::getenv(name)) env.insert(name, value);
    // The compiler cache is the build's, not the trial's: the user's own.
    const char* cache = std::getenv("CCACHE_DIR");
    const char* realHome = std::getenv("HOME");
    env.insert("CCACHE_DIR", cache ? QString(cache) : QString(realHome ? realHome : "/root") + "/.cache/quillaven-ccache");
    for (const std::string& entry : Desktop::current()->environment()) {
        const auto eq = entry.find('=');
        env.insert(QString::fromStdString(entry.substr(0, eq)), QString::fromStdString(entry.substr(eq + 1)));
    }
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("QUILLAVEN_BUILD_DIR", QUILLAVEN_BUILD_DIR);
    env.insert("QUILLAVEN_TRIAL_DIR", QString::fromStdString(trial.string()));
    env.insert("QUILLAVEN_JOBS", "1");
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QUILLAVEN_RUN_SCRIPT, {});
    ASSERT_TRUE(run.waitForStarted(5000));

    const auto programPid = [&]() -> qint64 {
        const auto out = Desktop::current()->run(
            {"pgrep", "-P", std::to_string(run.processId()), "-f", "Taldorix.app/Contents/MacOS/Taldorix"});
        return out.exitCode == 0 ? std::stoll(out.out) : 0;
    };
    const fs::path app = trial / "data" / "Taldorix";
    EXPECT_TRUE(Desktop::waitUntil([&] { return fs::exists(app / ("ready-" + Build::version())); }, 120000))
        << run.readAll().toStdString();
    const std::string ready = registrationText(NativeWidgetInstallation::State::ready, Language::persian);
    std::vector<std::string> names;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        const qint64 pid = programPid();
        names = pid ? screenReader.of(pid) : std::vector<std::string>{};
        return std::find(names.begin(), names.end(), ready) != names.end();
    }, 40000)) << joined(names);

    ::kill(static_cast<pid_t>(run.processId()), SIGTERM);
    EXPECT_TRUE(run.waitForFinished(20000));
    const std::string said = run.readAll().toStdString();
    EXPECT_NE(said.find("market service at"), std::string::npos) << said;

    // Settings, the widgets' entries, autostart and the link handler all stay in the trial.
    EXPECT_EQ(filesBelow(home), std::vector<std::string>{}) << said;
    const auto trialFiles = filesBelow(trial);
    for (const char* expected : {"data/Taldorix/instance.lock", "config/Taldorix/defaults.json",
                                 "data/applications/ir.taldorix.widget.macos.widgets.desktop"})
        EXPECT_NE(std::find(trialFiles.begin(), trialFiles.end(), expected), trialFiles.end())
            << expected << " in " << joined(trialFiles);
}

}  // namespace
}  // namespace qv
