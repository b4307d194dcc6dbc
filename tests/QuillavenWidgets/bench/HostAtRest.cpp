// The widget host at rest: with a medium rates widget and a large calendar widget shown from a
// fresh snapshot, how much CPU it takes and how often its threads wake over 60 s (target: under
// 0.1 % of one core and at most 2 wake-ups per second between timeline entries).
//
// Run by hand: build/tests/QuillavenWidgets/widgets_host_bench [seconds]
// It starts its own Xvfb (free display) unless QUILLAVEN_BENCH_USE_DISPLAY=1 and DISPLAY is set.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QProcess>

#include <unistd.h>

#include "QuillavenWidgets/Placements.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Iso8601.h"
#include "QuillavenWidgets/WidgetsSupport.h"

namespace {

struct Sample {
    double cpuSeconds = 0;
    std::map<std::string, long long> switches;  // voluntary context switches by thread: each ends in a wake-up
};

// Wake-ups between two samples: a thread that came meanwhile counts whole, one that left is lost.
long long wakeups(const Sample& before, const Sample& after) {
    long long total = 0;
    for (const auto& [tid, count] : after.switches) {
        auto it = before.switches.find(tid);
        total += count - (it == before.switches.end() ? 0 : it->second);
    }
    return total;
}

Sample sample(qint64 pid) {
    Sample s;
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream stat(base + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    s.cpuSeconds = double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator(base + "/task")) {
        std::ifstream status(task.path() / "status");
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                s.switches[task.path().filename().string()] = std::stoll(line.substr(24));
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    qv::test::TempHome home;

    QProcess xvfb;
    std::string display;
    if (qEnvironmentVariableIntValue("QUILLAVEN_BENCH_USE_DISPLAY") == 1 && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        display = qgetenv("DISPLAY").toStdString();
    } else {
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        xvfb.setProgram("Xvfb");
        xvfb.setArguments({"-displayfd", QString::number(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        xvfb.setChildProcessModifier([fd = fds[0]] { ::close(fd); });
        xvfb.start();
        ::close(fds[1]);
        char buffer[16] = {};
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
        ::close(fds[0]);
        if (n <= 0) {
            std::cerr << "Xvfb did not start\n";
            return 1;
        }
        display = ":" + std::string(buffer, std::size_t(n - (buffer[n - 1] == '\n' ? 1 : 0)));
    }

    // A snapshot whose quotes stay fresh for the whole run, so no timeline entry falls inside it.
    qv::WidgetSnapshot snapshot = qv::test::sampleSnapshot("fa");
    const qv::Instant now = qv::now();
    snapshot.updatedAt = now;
    for (auto& [id, rate] : snapshot.rates) {
        rate.observedAt = qv::iso8601::format(now);
        rate.staleAfterSeconds = 3600;
    }
    snapshot.save(home.snapshot());
    qv::widgets::Placements placements;
    placements.widgets = {{"rates", qv::widgets::WidgetKind::rates, qv::WidgetFamily::medium, 900, 40},
                          {"calendar", qv::widgets::WidgetKind::calendar, qv::WidgetFamily::large, 900, 240}};
    placements.save(home.config() / "QuillavenWidgets" / "placements-v1.json");

    QProcessEnvironment env = home.environment();
    env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DBUS_SESSION_BUS_ADDRESS");  // the bus adds no wake-ups of the host's own
    QProcess host;
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(QUILLAVEN_WIDGETS_PROGRAM, {});
    if (!host.waitForStarted(10000)) {
        std::cerr << "the widget host did not start\n";
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // drawn and settled
    const Sample before = sample(host.processId());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Sample after = sample(host.processId());
    const double cpu = (after.cpuSeconds - before.cpuSeconds) / seconds * 100;
    const double perSecond = double(wakeups(before, after)) / seconds;
    std::printf("widget host at rest over %d s with two widgets (display %s, %d threads)\n", seconds,
                display.c_str(), int(after.switches.size()));
    std::printf("  cpu:      %.4f %% of one core (target < 0.1 %%)\n", cpu);
    std::printf("  wake-ups: %.3f per second (target <= 2)\n", perSecond);

    host.terminate();
    if (!host.waitForFinished(5000)) host.kill();
    host.waitForFinished(2000);
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        if (!xvfb.waitForFinished(5000)) xvfb.kill();
    }
    return cpu < 0.1 && perSecond <= 2 ? 0 : 3;
}
