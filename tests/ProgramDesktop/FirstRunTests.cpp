// A first start as a new user meets it: the Settings window that opens by itself on the
// desktop widgets page, read back as a screen reader reads it, and the run command's trial.

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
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


// The run command asks the build to bring the bundle and the service up to date before every
// trial, saying so only on a first build; a failed build ends it with the build's status.
// A stand-in `cmake` on the path records what it is asked and plays the build's part.
TEST(RunCommand, BuildsTheBundleAndServiceBeforeEveryTrial) {
    testsupport::TempFolder scratch;
    const fs::path bin = scratch.path() / "bin";
    const fs::path build = scratch.path() / "build";
    const fs::path asked = scratch.path() / "asked";
    fs::create_directories(bin);
    fs::create_directories(build);
    testsupport::spill(build / "build.ninja", "");  // configured, nothing built
    const auto buildSays = [&](const std::string& lines, int status) {
        testsupport::spill(bin / "cmake",
                           "#!/bin/sh\necho \"$*\" >> '" + asked.string() + "'\nprintf '" + lines + "'\nexit " +
                               std::to_string(status) + "\n",
                           0700);
    };
    const auto run = [&] {
        QProcessEnvironment env;
        env.insert("PATH", QString::fromStdString(bin.string()) + ":" + qEnvironmentVariable("PATH"));
        env.insert("HOME", QString::fromStdString((scratch.path() / "home").string()));
        env.insert("QUILLAVEN_BUILD_DIR", QString::fromStdString(build.string()));
        env.insert("QUILLAVEN_TRIAL_DIR", QString::fromStdString((scratch.path() / "trial").string()));
        env.insert("QUILLAVEN_JOBS", "3");
        QProcess script;
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QUILLAVEN_RUN_SCRIPT, {});
        EXPECT_TRUE(script.waitForFinished(30000));
        const std::string said = script.readAll().toStdString();
        const std::string request = testsupport::slurp(asked);
        fs::remove(asked);
        return std::tuple{script.exitCode(), said, request};
    };
    const std::string buildRequest = "--build " + build.string() + " --parallel 3 --target bundle market-sim\n";

    // Nothing built yet, and the build fails: its messages and status come through.
    buildSays("[1/2] Building CXX object a.o\\nsomething.cpp:1: error: broken\\n", 3);
    auto [status, said, request] = run();
    EXPECT_EQ(request, buildRequest);
    EXPECT_EQ(status, 3) << said;
    EXPECT_NE(said.find("run: first build with 3 jobs"), std::string::npos) << said;
    EXPECT_NE(said.find("run: building 50% (1/2)\n"), std::string::npos) << said;
    EXPECT_NE(said.find("something.cpp:1: error: broken"), std::string::npos) << said;
    EXPECT_NE(said.find("run: the build failed (status 3)"), std::string::npos) << said;

    // Built before and up to date: the build is still asked, and the trial starts without a word of it.
    fs::create_directories(build / "tools" / "market-sim");
    fs::create_directories(build / "bundle" / "Taldorix.app" / "Contents" / "MacOS");
    testsupport::spill(build / "tools" / "market-sim" / "market-sim",
                       "#!/bin/sh\necho 'market-sim listening on 127.0.0.1:1 ca=/nowhere/ca.pem'\nexec sleep 30\n", 0700);
    testsupport::spill(build / "bundle" / "Taldorix.app" / "Contents" / "MacOS" / "Taldorix", "#!/bin/sh\nexit 0\n",
                       0700);
    buildSays("[0/2] Re-checking globbed directories...\\nninja: no work to do.\\n", 0);
    std::tie(status, said, request) = run();
    EXPECT_EQ(request, buildRequest);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("run: market service at https://127.0.0.1:1"), std::string::npos) << said;
    for (const char* quiet : {"first build", "building", "Re-checking", "no work to do"})
        EXPECT_EQ(said.find(quiet), std::string::npos) << quiet << " in " << said;
}

}  // namespace
}  // namespace qv
