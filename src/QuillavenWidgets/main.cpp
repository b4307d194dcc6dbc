// The widget program: the snapshot check, the registry listing, a PNG of one widget, or the
// widget host that shows the placed widgets on the desktop.

#include <iostream>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QGuiApplication>

#include "Platform/WidgetHostRegistry.h"
#include "QuillavenWidgets/AppStarter.h"
#include "QuillavenWidgets/Modes.h"
#include "QuillavenWidgets/Placements.h"
#include "QuillavenWidgets/Sandbox.h"
#include "QuillavenWidgets/WidgetHost.h"
#include "WidgetCore/NativeWidgetStorage.h"
#include "WidgetCore/PrivateFiles.h"

namespace {

// The folders the sandbox grants must exist before it is applied.
void createFolder(const std::optional<std::filesystem::path>& file) {
    if (!file) return;
    try {
        qv::PrivateFiles::createFolders(file->parent_path());
    } catch (const std::exception& e) {
        std::cerr << "QuillavenWidgets: " << e.what() << "\n";
    }
}

int runHost(int argc, char** argv) {
    using namespace qv::widgets;
    // Forked while this process has one thread and no confinement (see AppStarter).
    AppStarter starter = AppStarter::fork();

    const auto snapshot = qv::NativeWidgetStorage::snapshotURL();
    const auto placements = placementsURL();
    createFolder(snapshot);
    createFolder(placements);
    std::vector<std::filesystem::path> bundles;
    for (const auto& f : bundleFolders()) bundles.emplace_back(f);
    const SandboxOutcome sandbox = applySandbox(widgetPlan(snapshot ? snapshot->parent_path() : std::filesystem::path(),
                                                           placements ? placements->parent_path() : std::filesystem::path(),
                                                           bundles));
    if (sandbox.state != SandboxOutcome::State::applied)
        std::cerr << "QuillavenWidgets: running without a sandbox (" << toString(sandbox.state) << ": "
                  << sandbox.detail << ")\n";

    // Desktop windows are placed and kept below others through X11 (XWayland on Wayland).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QuillavenWidgets"));
    app.setDesktopFileName(QString::fromLatin1(qv::widgetHostRegistry::entryFileName).chopped(8));
    app.setQuitOnLastWindowClosed(false);

    WidgetHost::Options options;
    options.snapshotFile = snapshot;
    options.placementsFile = placements;
    options.bus = QDBusConnection::sessionBus();
    options.startApplication = [&starter] { return starter.start(); };
    WidgetHost host(std::move(options));
    if (!host.start()) {
        std::cerr << "QuillavenWidgets: the widget host is already running\n";
        return 0;
    }
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (qv::widgets::wantsSnapshotCheck(arguments)) return qv::widgets::runSnapshotCheck(std::cout);
    if (!arguments.empty() && arguments.front() == qv::widgetHostRegistry::listSwitch)
        return qv::widgets::runListing(std::cout);
    if (!arguments.empty() && arguments.front() == "--render") {
        QGuiApplication app(argc, argv);
        return qv::widgets::runRender(arguments, std::cerr);
    }
    return runHost(argc, argv);
}
