#pragma once

// The first steps of a start, before any window: the command line, the design-file check
// and the self-installation.

#include <functional>
#include <optional>
#include <string>

#include <QStringList>

namespace qv {

struct LaunchOptions {
    // Off with "--no-relocate" or a non-empty TALDORIX_NO_RELOCATE other than "0": a copy
    // run from a build tree or by the run command stays where it is.
    bool relocate = true;
    // "--startup-only": end after the design-file check and the self-installation, before
    // anything is shown (a check that a bundle starts and finds its files).
    bool startupOnly = false;
    QStringList arguments;  // the rest, in order (deep links and the like)

    static LaunchOptions parse(const QStringList& arguments, const char* noRelocate);
    // The process's arguments without the program.
    static QStringList fromMain(int argc, char* argv[]);
};

namespace Startup {

struct Steps {
    // A message when a design file is missing or broken.
    std::function<std::optional<std::string>()> designProblem;
    // Installation::relocateIfNeeded.
    std::function<bool()> relocate;

    static Steps system();
};

struct Outcome {
    std::optional<int> exitCode;  // set: the process ends with it now
    std::string message;          // for standard error
    std::string installError;     // the installation's failure; the start goes on from here
};

Outcome begin(const LaunchOptions& options, const Steps& steps = Steps::system());

}  // namespace Startup
}  // namespace qv
