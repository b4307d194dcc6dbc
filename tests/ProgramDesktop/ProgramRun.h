#pragma once

// The program as a child process on the test desktop: a user's home with its own folders and
// settings, and one start of Taldorix in it.

#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "Desktop/Desktop.h"
#include "Market/TestSupport.h"
#include "Support/TempFolder.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::programtest {

namespace fs = std::filesystem;
using test::Desktop;

// Where the tests leave their screenshots.
inline fs::path output(const std::string& name) {
    const fs::path out = QUILLAVEN_PROGRAM_OUTPUT;
    fs::create_directories(out);
    return out / name;
}

// A user of the program: a home with its own data and config folders, settings that show the
// floating widget, the first-run Settings window already seen, and the live-price check on.
class Home {
public:
    explicit Home(Language language = Language::english) {
        Preferences p;
        p.language = language;
        p.floatingWidgetOnLaunch = true;
        PrivateFiles::write(json::dump(p.toJson()), app() / "settings.json");
        PrivateFiles::write(R"({"system-widget-onboarding-v1": true})", config() / "Taldorix" / "defaults.json");
        PrivateFiles::write("", app() / ".verify-live-prices");
    }

    fs::path data() const { return folder_.path() / "data"; }
    fs::path config() const { return folder_.path() / "config"; }
    fs::path app() const { return data() / "Taldorix"; }
    fs::path readyMarker() const { return app() / ("ready-" + Build::version()); }
    fs::path liveEvidence() const { return app() / ("market-ready-" + Build::version() + ".json"); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const std::string& entry : Desktop::current()->environment()) {
            const auto eq = entry.find('=');
            env.insert(QString::fromStdString(entry.substr(0, eq)), QString::fromStdString(entry.substr(eq + 1)));
        }
        env.insert("HOME", QString::fromStdString(folder_.path().string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString(data().string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(config().string()));
        env.insert("TALDORIX_MARKET_HOST", QString::fromStdString(test::MarketSim::shared().host()));
        env.insert("TALDORIX_MARKET_CA_FILE", QString::fromStdString(test::MarketSim::shared().caFile()));
        env.insert("TALDORIX_NO_RELOCATE", "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }

private:
    testsupport::TempFolder folder_;
};

// One start of the program (or of another program of the bundle, such as the widget host).
class ProgramRun {
public:
    // `extra`: more environment, e.g. a bus of the test's own standing in for the system bus.
    ProgramRun(const Home& home, const QStringList& arguments = {}, const QString& program = TALDORIX_PROGRAM,
               const std::vector<std::pair<QString, QString>>& extra = {}) {
        QProcessEnvironment env = home.environment();
        for (const auto& [name, value] : extra) env.insert(name, value);
        process_.setProcessEnvironment(env);
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.start();
        process_.waitForStarted(5000);
    }
    ~ProgramRun() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }
    bool finish(int ms) { return process_.state() == QProcess::NotRunning || process_.waitForFinished(ms); }
    int exitCode() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }
    std::string errors() {
        errors_ += process_.readAllStandardError().toStdString();
        return errors_;
    }
    void signal(int number) const { ::kill(static_cast<pid_t>(process_.processId()), number); }

    // The program's visible windows (X ids).
    std::vector<test::WindowId> windows() const {
        const auto out = Desktop::current()->run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid())});
        std::vector<test::WindowId> ids;
        std::istringstream lines(out.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) ids.push_back(std::stoul(line));
        return ids;
    }
    std::optional<test::WindowId> windowOfWidth(int width) const {
        for (auto id : windows())
            if (auto g = Desktop::current()->geometry(id); g && g->width == width) return id;
        return std::nullopt;
    }

private:
    QProcess process_;
    std::string errors_;
};

}  // namespace qv::programtest
