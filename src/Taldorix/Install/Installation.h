#pragma once

// Self-installation: a copy started from elsewhere (a download folder) installs itself at
// "~/Applications/Taldorix/Taldorix.app" when the installed copy is missing or older, starts
// the installed copy with the same arguments, and lets this one end. A replacement is staged
// ("Install-<UUID>.app") and the old copy kept aside ("Previous-<UUID>.app") until the new
// one runs, so a failure at any step leaves the previous installation in place.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QStringList>

#include "Taldorix/Install/BundleFiles.h"

namespace qv {

class Installation {
public:
    struct Environment {
        std::filesystem::path home;
        // The running bundle; absent when the program does not run from one.
        std::optional<std::filesystem::path> current;
        std::string version;    // this copy's version
        QStringList arguments;  // this process's arguments without the program
        std::shared_ptr<BundleFiles> files;
        // Starts a program detached with an argument list (never a shell); returns its
        // process id, throws when it cannot start.
        std::function<qint64(const QString& program, const QStringList& arguments)> start;
        // The program a process runs, links resolved; absent once it has gone.
        std::function<std::optional<std::filesystem::path>(qint64 pid)> programOf;
        qint64 ownProcess = 0;
        // Where the menu entry goes; absent: none is written.
        std::optional<std::filesystem::path> menuFolder;
        // How long the started copy may take to show up as running from the install location.
        std::chrono::milliseconds confirmWait{10000};

        // This process: the bundle of /proc/self/exe, its command line, the user's folders.
        static Environment system();
    };

    // "<home>/Applications/Taldorix/Taldorix.app".
    static std::filesystem::path location(const std::filesystem::path& home);

    // False: nothing to do, go on from here. True: the installed copy runs; this process
    // should end. Throws the file system's error or ClientError::install when the
    // installation or the start failed; the previous installation is then back in place.
    static bool relocateIfNeeded();
    static bool relocateIfNeeded(const Environment& env);
};

}  // namespace qv
