/*
 * Implements the modes other than the host. One confines the process and then reports snapshot
 * access, another lists the registered host extensions, and another renders one widget to PNG.
 * bundleFolders() gathers the folders opened for reading: the bundle enclosing this executable
 * plus the resource places.
 */
#include "QuillavenWidgets/Modes.h"

#include <algorithm>
#include <ostream>

#include <QImage>
#include <QString>

#include "Platform/Appearance.h"
#include "Platform/WidgetHostRegistry.h"
#include "QuillavenWidgets/EntryView.h"
#include "QuillavenWidgets/Sandbox.h"
#include "QuillavenWidgets/SnapshotCheck.h"
#include "WidgetCore/NativeWidgetStorage.h"
#include "WidgetCore/Resources.h"

namespace qv::widgets {

bool wantsSnapshotCheck(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), verifySwitch) != arguments.end();
}

std::vector<std::string> bundleFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    // If the link cannot be read, the executable's own bundle is left out and only the resource
    // folders remain.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Inside "Taldorix.app/Contents/PlugIns/<name>.appex/Contents/MacOS": the whole bundle.
        std::filesystem::path bundle = exe.parent_path();
        // Walks up from the executable's folder to the first ancestor ending in ".app"; e.g.
        // /opt/X.app/Contents/MacOS/prog gives /opt/X.app. Without one, the executable's folder
        // itself is used.
        for (auto p = exe.parent_path(); p.has_relative_path(); p = p.parent_path())
            if (p.extension() == ".app") {
                bundle = p;
                break;
            }
        folders.push_back(bundle.string());
    }
    const auto places = Resources::places();
    for (const auto& b : places.bundles) folders.push_back(b.string());
    folders.push_back(places.core.string());
    return folders;
}

int runSnapshotCheck(std::ostream& out) {
    const auto snapshot = NativeWidgetStorage::snapshotURL();
    std::vector<std::filesystem::path> bundles;
    for (const auto& f : bundleFolders()) bundles.emplace_back(f);
    // With no snapshot file the plan gets an empty data folder. The report is printed after
    // confinement, so it shows what the confined process can reach.
    applySandbox(widgetPlan(snapshot ? snapshot->parent_path() : std::filesystem::path(), {}, bundles));
    out << snapshotAccessReport(snapshot) << "\n";
    out.flush();
    return 0;
}

int runListing(std::ostream& out) {
    out << widgetHostRegistry::listing(widgetHostRegistry::registeredExtensions());
    out.flush();
    return 0;
}

int runRender(const std::vector<std::string>& arguments, std::ostream& err) {
    // arguments: "--render" KIND FAMILY OUT
    if (arguments.size() != 4) {
        err << "usage: QuillavenWidgets --render QuillavenRates|QuillavenCalendar small|medium|large OUT.png\n";
        return 2;
    }
    // arguments[0] is "--render"; kind is checked before family, so a bad kind is reported even
    // when the family is bad too.
    const auto kind = kindNamed(arguments[1]);
    const auto family = familyNamed(arguments[2]);
    if (!kind) {
        err << "unknown widget kind \"" << arguments[1] << "\" (QuillavenRates or QuillavenCalendar)\n";
        return 2;
    }
    if (!family || !supports(*kind, *family)) {
        err << arguments[1] << " does not come in the size \"" << arguments[2] << "\"\n";
        return 2;
    }
    // Uses the default scale of two pixels per point.
    const QImage image = entryImage(*kind, *family, Provider().entry(), Appearance::current());
    if (!image.save(QString::fromStdString(arguments[3]), "PNG")) {
        err << "could not write " << arguments[3] << "\n";
        return 2;
    }
    return 0;
}

}  // namespace qv::widgets
