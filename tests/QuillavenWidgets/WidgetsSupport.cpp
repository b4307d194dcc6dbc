/*
 * Implements the test helpers. Per-test homes reach child programs through their environment, or
 * this process for in-process calls. A fixed widget time anchors the sample snapshots built from
 * it. A runner starts the widget program and collects its exit code and output.
 */
#include "WidgetsSupport.h"

#include <QProcess>

#include "WidgetCore/Iso8601.h"

namespace qv::test {

QProcessEnvironment TempHome::environment() const {
    // Starts from this process's environment so everything else carries over, then points HOME and
    // the XDG data and config folders into the temporary home; the offscreen platform lets the
    // child draw without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home().string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data().string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUILLAVEN_RESOURCES", QUILLAVEN_RESOURCES);
    return env;
}

ScopedHome::ScopedHome(const TempHome& home)
    : home_(qgetenv("HOME")), data_(qgetenv("XDG_DATA_HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", QByteArray::fromStdString(home.home().string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.data().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.config().string()));
}

ScopedHome::~ScopedHome() {
    qputenv("HOME", home_);
    // An empty saved value is taken as unset, so a variable that was set but empty ends up unset;
    // HOME is restored as saved either way.
    if (data_.isEmpty()) qunsetenv("XDG_DATA_HOME"); else qputenv("XDG_DATA_HOME", data_);
    if (config_.isEmpty()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", config_);
}

Instant widgetDate() { return Instant::fromUnix(1764067800); }  // 2025-11-25T10:50:00Z

WidgetSnapshot sampleSnapshot(const std::string& language, std::size_t count) {
    WidgetSnapshot s;
    // 20.5 s before the widget time, which gives the .5 in the reports.
    s.updatedAt = widgetDate() - 20.5;
    s.preferences.language = Language::fromCode(language);
    const std::pair<const char*, double> prices[] = {{"usd-irt", 112850},  {"eur-irt", 130420.5},
                                                     {"gold-18k", 10893000}, {"coin-emami", 108250000},
                                                     {"aed-irt", 30700},     {"bitcoin", 87412.37}};
    s.preferences.assets.clear();
    // At most six quotes, taken in the table's order; a larger count is capped.
    for (std::size_t i = 0; i < count && i < 6; ++i) {
        const auto& [id, price] = prices[i];
        s.preferences.assets.push_back(id);
        Rate r;
        r.id = id;
        r.price = price;
        // All quotes share one observation time, 60 s before the widget time.
        r.observedAt = iso8601::format(widgetDate() - 60);
        s.rates[id] = r;
    }
    return s;
}

ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QUILLAVEN_WIDGETS_PROGRAM, arguments);
    ProgramRun run;
    // A failed start leaves exitCode at -1 and the output empty.
    if (!process.waitForStarted(10000)) return run;
    // With stdin closed, a program that reads input sees end of file instead of waiting.
    process.closeWriteChannel();
    // A hang is killed after 30 s and reported like a failed start.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // A crash also gives -1, so tests expecting 0 or 2 fail on it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace qv::test
