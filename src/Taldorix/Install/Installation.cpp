#include "Taldorix/Install/Installation.h"

#include <fstream>
#include <iterator>
#include <thread>

#include <QProcess>
#include <QUuid>

#include <unistd.h>

#include "Taldorix/Install/MenuEntry.h"
#include "Taldorix/Market/MarketErrors.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/BundleInfo.h"
#include "WidgetCore/Version.h"
#include "WidgetCore/XdgPaths.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void installFailed() { throw market::ClientError(market::ClientError::Kind::install); }

fs::path resolved(const fs::path& path) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : r;
}

// Whether `inner` is `outer` or lies inside it, whole component by component.
bool liesIn(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

// Anything at all at `path`, a dangling link included.
bool occupied(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path freshName(const fs::path& folder, const char* prefix) {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return folder / (prefix + uuid.toStdString() + ".app");
}

void removeQuietly(BundleFiles& files, const fs::path& path) {
    try {
        files.remove(path);
    } catch (const std::exception&) {
    }
}

void renameQuietly(BundleFiles& files, const fs::path& from, const fs::path& to) {
    try {
        files.rename(from, to);
    } catch (const std::exception&) {
    }
}

// Puts the backup back in place of whatever is at the install location now.
void rollBack(BundleFiles& files, const fs::path& destination, const std::optional<fs::path>& backup) {
    if (!backup) return;  // a first installation stays, even when it could not be started
    removeQuietly(files, destination);
    renameQuietly(files, *backup, destination);
}

// Stages a copy of `current` and swaps it in; returns the backup of the old copy, if any.
std::optional<fs::path> replace(BundleFiles& files, const fs::path& current, const fs::path& destination) {
    const fs::path folder = destination.parent_path();
    const fs::path staging = freshName(folder, "Install-");
    try {
        files.copy(current, staging);
    } catch (...) {
        removeQuietly(files, staging);
        throw;
    }
    std::optional<fs::path> backup;
    if (occupied(destination)) {
        const fs::path aside = freshName(folder, "Previous-");
        try {
            files.rename(destination, aside);
        } catch (...) {
            removeQuietly(files, staging);
            throw;
        }
        backup = aside;
    }
    try {
        files.rename(staging, destination);
    } catch (...) {
        if (backup) renameQuietly(files, *backup, destination);
        removeQuietly(files, staging);
        throw;
    }
    removeQuietly(files, staging);
    return backup;
}

// Waits until the started process runs a program inside the install location. A copy that
// has already ended ran the program it was started with: that program's place counts then.
bool runsFrom(const Installation::Environment& env, qint64 pid, const fs::path& program, const fs::path& destination) {
    if (pid <= 0 || pid == env.ownProcess) return false;
    const auto deadline = std::chrono::steady_clock::now() + env.confirmWait;
    for (;;) {
        const auto running = env.programOf(pid);
        if (!running) return liesIn(resolved(program), destination);
        if (liesIn(resolved(*running), destination)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Until it has replaced its image, the new process still shows its parent's program.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

QStringList ownArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    QStringList arguments;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        arguments << QString::fromLocal8Bit(all.data() + start, static_cast<qsizetype>(end - start));
        start = end + 1;
    }
    if (!arguments.isEmpty()) arguments.removeFirst();  // the program itself
    return arguments;
}

}  // namespace

fs::path Installation::location(const fs::path& home) { return home / "Applications" / "Taldorix" / "Taldorix.app"; }

Installation::Environment Installation::Environment::system() {
    Environment env;
    env.home = xdg::home().value_or(fs::path());
    env.current = BundleInfo::running();
    env.version = Build::version();
    env.arguments = ownArguments();
    env.files = std::make_shared<BundleFiles>();
    env.start = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        qint64 pid = 0;
        if (!process.startDetached(&pid)) {
            if (process.error() == QProcess::UnknownError) installFailed();
            throw std::runtime_error(process.errorString().toStdString());
        }
        return pid;
    };
    env.programOf = [](qint64 pid) -> std::optional<fs::path> {
        std::error_code ec;
        fs::path program = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
        if (ec) return std::nullopt;
        return program;
    };
    env.ownProcess = ::getpid();
    env.menuFolder = MenuEntry::folder();
    return env;
}

bool Installation::relocateIfNeeded() { return relocateIfNeeded(Environment::system()); }

bool Installation::relocateIfNeeded(const Environment& env) {
    if (!env.current || env.current->extension() != ".app") return false;
    if (env.home.empty() || !env.home.is_absolute()) return false;  // nowhere to install to
    const fs::path destination = location(env.home);
    const fs::path current = resolved(*env.current);
    if (current == resolved(destination)) return false;

    // The install folder must be a real folder: a link could lead the copy anywhere.
    const fs::path folder = destination.parent_path();
    {
        std::error_code ec;
        if (fs::symlink_status(folder, ec).type() == fs::file_type::symlink) installFailed();
    }
    env.files->createFolders(folder);

    bool newer = true;
    if (occupied(destination)) {
        const auto installed = BundleInfo::read(destination);
        if (!installed || installed->identifier != BundleInfo::applicationIdentifier || !installed->shortVersion)
            installFailed();  // not ours: left as it is
        newer = Version::newer(env.version, *installed->shortVersion);
    }
    const std::optional<fs::path> backup = newer ? replace(*env.files, current, destination) : std::nullopt;

    const auto info = BundleInfo::read(destination);
    const auto program = info ? info->program(destination) : std::nullopt;
    if (!program) {
        rollBack(*env.files, destination, backup);
        installFailed();
    }
    if (env.menuFolder) {
        try {
            MenuEntry::write(*env.menuFolder, destination, *program);
        } catch (const std::exception&) {
            // The menu entry is a convenience; the installed copy runs without it.
        }
    }

    qint64 pid = 0;
    try {
        pid = env.start(QString::fromStdString(program->string()), env.arguments);
    } catch (...) {
        rollBack(*env.files, destination, backup);
        throw;
    }
    if (!runsFrom(env, pid, *program, resolved(destination))) {
        rollBack(*env.files, destination, backup);
        installFailed();
    }
    if (backup) removeQuietly(*env.files, *backup);
    return true;
}

}  // namespace qv
