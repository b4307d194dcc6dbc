/*
 * Turns the command line into LaunchOptions and runs the start's first steps in a fixed order: the
 * design-file check first, then self-installation. The returned Outcome tells the caller whether
 * to exit now and what to report.
 */
#include "Taldorix/Install/Startup.h"

#include <cstring>
#include <exception>

#include "Taldorix/Install/Installation.h"
#include "WidgetCore/DesignFiles.h"

namespace qv {

LaunchOptions LaunchOptions::parse(const QStringList& arguments, const char* noRelocate) {
    LaunchOptions options;
    // Only a set, non-empty value other than "0" turns relocation off: "1" or "yes" do, while "0"
    // or "" leave it on.
    if (noRelocate && *noRelocate && std::strcmp(noRelocate, "0") != 0) options.relocate = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--no-relocate"))
            options.relocate = false;
        else if (argument == QLatin1String("--startup-only"))
            options.startupOnly = true;
        else
            options.arguments << argument;
    }
    return options;
}

QStringList LaunchOptions::fromMain(int argc, char* argv[]) {
    QStringList arguments;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

namespace Startup {

Steps Steps::system() {
    return {[] { return DesignFiles::problem(); }, [] { return Installation::relocateIfNeeded(); }};
}

Outcome begin(const LaunchOptions& options, const Steps& steps) {
    Outcome outcome;
    // A design problem ends the start with code 1 before installation is tried.
    if (auto problem = steps.designProblem()) {
        outcome.exitCode = 1;
        outcome.message = *problem;
        return outcome;
    }
    try {
        // False leaves exitCode unset, so this copy carries on.
        if (options.relocate && steps.relocate()) outcome.exitCode = 0;  // the installed copy carries on
    } catch (const std::exception& e) {
        outcome.installError = e.what();
        outcome.message = e.what();
    }
    // Overrides an unset exit code, including after an installation error.
    if (options.startupOnly) outcome.exitCode = 0;
    return outcome;
}

}  // namespace Startup
}  // namespace qv
