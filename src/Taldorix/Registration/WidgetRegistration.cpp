/*
 * Registers a bundle's widget host with the desktop session and checks the result. writeEntries
 * works out the paths and refuses a relative or unlistable path, a missing home folder or a
 * missing xdg-mime before it writes anything. It then writes the host's desktop entry, its D-Bus
 * activation file, its autostart entry and the link handler. registerBundle then runs xdg-mime to
 * make the handler the default. verifyRegistration runs the host's listing switch through run and
 * compares each listed path, normalised, with this bundle's extension. run turns each way a child
 * process can fail into an Error with its own code.
 */
#include "Taldorix/Registration/WidgetRegistration.h"

#include <chrono>

#include <QCoroProcess>
#include <QCoroTimer>
#include <QProcess>
#include <QStandardPaths>

#include "Platform/ApplicationBus.h"
#include "Platform/DesktopEntry.h"
#include "Platform/LoginItem.h"
#include "Platform/WidgetHostRegistry.h"
#include "Platform/XdgDataFiles.h"
#include "Taldorix/Texts/RegistrationTexts.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"
#include "WidgetCore/XdgPaths.h"

namespace qv::WidgetRegistration {
namespace {

// Applies to the wait for the tool to finish, 30 seconds.
constexpr int toolTimeoutMs = 30000;

// The Exec of a D-Bus activation file: the daemon splits it like a shell, so a path with
// anything unusual is double-quoted with ", `, $ and \ escaped (no "%" rule there).
std::string serviceExec(const std::string& program) {
    // A path made only of these characters is written bare, e.g. /opt/app/host. "/opt/My App/host"
    // gets double quotes, and a $ inside becomes \$.
    if (program.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,:@") ==
        std::string::npos)
        return program;
    std::string out = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Drops a trailing separator so that "/a/b/" and "/a/b" compare equal; "/" is left as the root.
std::filesystem::path normal(const std::filesystem::path& p) {
    auto n = p.lexically_normal();
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}

}  // namespace

// Falls back to "Taldorix" when Info.json is missing or unparseable, or when its executable is
// empty, not a string, or contains a slash.
std::filesystem::path applicationProgram(const std::filesystem::path& app) {
    std::string executable = "Taldorix";
    if (const auto info = xdgData::readSmallText(app / "Contents" / "Info.json")) {
        json::Json root;
        try {
            root = json::parse(*info);
        } catch (const DecodeError&) {
        }
        if (root.is_object()) {
            auto it = root.find("CFBundleExecutable");
            if (it != root.end() && it->is_string() && !it->get<std::string>().empty() &&
                it->get<std::string>().find('/') == std::string::npos)
                executable = it->get<std::string>();
        }
    }
    return app / "Contents" / "MacOS" / executable;
}

// Exec goes through desktopEntry::execValue, so the host path is quoted by the desktop-entry rules
// rather than by serviceExec's.
std::string hostEntry(const std::filesystem::path& hostProgram) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Quillaven Widgets\n"
           "Name[fa]=ویجت‌های Quillaven\n"
           "Comment=Rates and calendar widgets on the desktop\n"
           "Exec=" + desktopEntry::execValue({hostProgram.string()}) + "\n"
           "Terminal=false\n"
           "Categories=Utility;\n"
           "StartupNotify=false\n";
}

// A D-Bus activation file: the bus starts this Exec when the host's bus name is first requested.
std::string serviceFile(const std::filesystem::path& hostProgram) {
    return std::string("[D-BUS Service]\nName=") + widgetHostRegistry::busName + "\nExec=" +
           serviceExec(hostProgram.string()) + "\n";
}

// "%u" hands the clicked link to the program, NoDisplay keeps the entry out of menus, and MimeType
// claims the link scheme.
std::string linkHandlerEntry(const std::filesystem::path& appProgram) {
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n"
                       "Name=Quillaven\n"
                       "Exec=") + desktopEntry::execValue({appProgram.string()}) + " %u\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=x-scheme-handler/" + applicationBus::linkScheme + ";\n";
}

QCoro::Task<std::string> run(QString program, QStringList arguments) {
    QProcess process;
    // Only standard output is returned. Errors go to the null device, and input is empty so a tool
    // cannot wait on the keyboard.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    const bool started = co_await qCoro(process).start(program, arguments);
    // The codes follow shell conventions: 127 for a program that did not start, 124 for a timeout,
    // 128 for a crash.
    if (!started) throw Error(127, "Could not run " + program.toStdString() + ": " + process.errorString().toStdString());
    const bool finished = co_await qCoro(process).waitForFinished(toolTimeoutMs);
    if (!finished) {
        // Kills the child and blocks for up to a second so it is reaped before the QProcess goes
        // away.
        process.kill();
        process.waitForFinished(1000);
        throw Error(124, program.toStdString() + " did not finish in time");
    }
    if (process.exitStatus() != QProcess::NormalExit) throw Error(128, program.toStdString() + " crashed");
    // The tool's own status becomes the Error code; for example, exit 2 gives code 2.
    if (process.exitCode() != 0)
        throw Error(process.exitCode(),
                    program.toStdString() + " failed with status " + std::to_string(process.exitCode()));
    const QByteArray out = process.readAllStandardOutput();
    // Output that is not UTF-8 counts as empty.
    const QString text = QString::fromUtf8(out);
    // Decoding replaces bytes that are not valid UTF-8, so re-encoding no longer matches; a lone
    // 0xFF byte makes the whole output "".
    if (text.toUtf8() != out) co_return std::string();
    co_return out.toStdString();
}

namespace {

// Everything but the tool, as plain code (GCC 12 miscompiles some initialisers in coroutines).
// Returns the xdg-mime program and its arguments.
std::pair<QString, QStringList> writeEntries(const std::filesystem::path& app) {
    const auto extension = widgetHostRegistry::extensionPath(app);
    const auto host = widgetHostRegistry::hostProgram(extension);
    const auto appProgram = applicationProgram(app);
    // Checked before anything is written, so a refused path leaves the disk unchanged.
    if (!app.is_absolute() || !widgetHostRegistry::listablePath(extension))
        throw Error(2, "The application's folder name cannot be registered (control characters or a relative path).");
    const auto data = xdg::dataHome();
    const auto config = xdg::configHome();
    if (!data || !config) throw Error(2, "No home folder to register the widgets in.");
    // Looked up first so a missing tool changes nothing on disk.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        throw Error(127, std::string(Texts::entry(Texts::Registration::xdgMimeMissing).english));

    // Writes happen in this order: host entry, D-Bus service, autostart entry, then the link
    // handler.
    PrivateFiles::write(hostEntry(host), *data / "applications" / widgetHostRegistry::entryFileName);
    PrivateFiles::write(serviceFile(host), *data / "dbus-1" / "services" / widgetHostRegistry::serviceFileName);
    AutostartEntry::Options autostartOptions;
    autostartOptions.id = widgetHostRegistry::extensionIdentifier;  // the file name of the host's entry
    autostartOptions.name = "Quillaven Widgets";
    autostartOptions.command = {host.string()};
    autostartOptions.folder = *config / "autostart";
    AutostartEntry autostart(autostartOptions);
    // Turned off in the desktop's startup settings: the user's choice stands.
    if (autostart.status() != LoginItemStatus::requiresApproval) autostart.registerItem();
    PrivateFiles::write(linkHandlerEntry(appProgram), *data / "applications" / applicationBus::linkHandlerEntry);

    // Makes the call `xdg-mime default <handler entry> x-scheme-handler/<scheme>`.
    QStringList arguments;
    arguments << QStringLiteral("default") << QString::fromLatin1(applicationBus::linkHandlerEntry)
              << QStringLiteral("x-scheme-handler/") + QString::fromLatin1(applicationBus::linkScheme);
    return {xdgMime, arguments};
}

}  // namespace

QCoro::Task<void> registerBundle(std::filesystem::path app) {
    // The files are written before the first suspension, and a throw from writeEntries ends the
    // task before xdg-mime runs. The tool's output is discarded; only its failure matters.
    const auto [program, arguments] = writeEntries(app);
    co_await run(program, arguments);
}

namespace {

// The whole path: a copy whose path merely begins with ours is another copy.
bool lists(const std::string& listing, const std::filesystem::path& extension) {
    // For example, ".../PlugIns/X.appex/" and ".../PlugIns/X.appex" match, but a listing of
    // "/opt/app2/..." never matches "/opt/app/..." because whole normalised paths are compared.
    const std::filesystem::path wanted = normal(extension);
    for (const auto& path : widgetHostRegistry::parseListing(listing))
        if (normal(path) == wanted) return true;
    return false;
}

}  // namespace

QCoro::Task<void> verify(std::filesystem::path extension, Query query, Pause pause) {
    bool found = false;
    // At most verificationTries queries, with a pause after every miss, including the last. Ten
    // misses cost ten queries and about five seconds of pauses. A query that throws ends the loop
    // at once.
    for (int attempt = 0; attempt < verificationTries && !found; ++attempt) {
        const std::string listing = co_await query();
        found = lists(listing, extension);
        if (!found) co_await pause();
    }
    // Code 1 marks a listing that never showed this copy, as opposed to a tool's exit status.
    if (!found) throw Error(1, "The widget host does not list this copy of the widgets.");
}

QCoro::Task<void> verifyRegistration(std::filesystem::path app) {
    const auto extension = widgetHostRegistry::extensionPath(app);
    const QString host = QString::fromStdString(widgetHostRegistry::hostProgram(extension).string());
    // Runs the host program named by this bundle's own extension with the listing switch; `host`
    // is captured by value.
    const Query query = [host]() { return run(host, QStringList(QString::fromLatin1(widgetHostRegistry::listSwitch))); };
    const Pause pause = []() { return QCoro::sleepFor(std::chrono::milliseconds(verificationPauseMs)); };
    co_await verify(extension, query, pause);
}

}  // namespace qv::WidgetRegistration
