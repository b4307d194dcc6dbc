// A stand-in for the application in the end-to-end update test: it starts as the application
// does (first finishes or undoes what a dead updater helper left, then writes its "ready-"
// marker), runs the real update manager with the product's own
// environment (bundle, key file, folders, the configured service), and ends once the check
// settles, writing the phase it settled in to "phase-<version>.txt" in the private folder.

#include <QCoreApplication>
#include <QTimer>

#include "Platform/Clock.h"
#include "Taldorix/Market/MarketConfig.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "Taldorix/Updater/UpdateRecovery.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/PrivateFiles.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const auto code = qv::updater::recoverInterruptedUpdate()) return *code;
    const auto folder = qv::market::applicationFolder();
    const std::string version = qv::Build::version();
    qv::PrivateFiles::write("ready", folder / ("ready-" + version));

    qv::SystemClock clock;
    qv::UpdateManager manager(clock);
    bool checked = false;  // a stored helper error shows before the first check: not an outcome
    QObject::connect(&manager, &qv::UpdateManager::changed, &app, [&] {
        const qv::UpdatePhase phase = manager.phase();
        if (phase == qv::UpdatePhase::checking) checked = true;
        if (!checked || qv::UpdateManager::busy(phase)) return;
        // Once every value of the step is set (the detail follows the phase).
        QTimer::singleShot(0, &app, [&] {
            qv::PrivateFiles::write(std::string(qv::phaseName(manager.phase())) + "\n" + manager.detail(), folder / ("phase-" + version + ".txt"));
            QCoreApplication::quit();
        });
    });
    manager.start(true);
    QTimer::singleShot(90000, &app, &QCoreApplication::quit);
    const int code = app.exec();
    manager.stop();
    return code;
}
