#pragma once

// The default registrar and verifier of the widget host.
//
// Registering writes, for the bundle at `app` (all through the owner-only writer):
//   <data>/applications/ir.taldorix.widget.macos.widgets.desktop   the host's desktop entry
//   <data>/dbus-1/services/ir.taldorix.QuillavenWidgets.service     its D-Bus activation
//   <config>/autostart/ir.taldorix.widget.macos.widgets.desktop     its autostart entry (left
//                                                                    alone when the user turned it off)
//   <data>/applications/ir.taldorix.widget.macos.links.desktop      the "quillaven" link handler
// and makes the link handler the default with `xdg-mime default` (a missing xdg-mime fails
// with a clear text). Verifying runs the host of this bundle with "--list-extensions" at most
// ten times, half a second apart, until a line names this bundle's extension by its whole path.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace qv::WidgetRegistration {

inline constexpr const char* errorDomain = "QuillavenWidgetRegistration";

// A registration failure: its code is the tool's exit status, or 1 when the listing never
// showed this copy.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

QCoro::Task<void> registerBundle(std::filesystem::path app);
QCoro::Task<void> verifyRegistration(std::filesystem::path app);

// The verification loop with its query and its pause injected: `query` returns the listing
// (and throws when the tool fails), `pause` waits between tries.
using Query = std::function<QCoro::Task<std::string>()>;
using Pause = std::function<QCoro::Task<void>()>;
QCoro::Task<void> verify(std::filesystem::path extension, Query query, Pause pause);

inline constexpr int verificationTries = 10;
inline constexpr int verificationPauseMs = 500;

// Runs a program with arguments (no shell) and returns its standard output; throws Error
// with the exit status when it fails, and a clear text when it cannot be started.
QCoro::Task<std::string> run(QString program, QStringList arguments);

// The entries as they are written (for tests and for people reading them).
std::string hostEntry(const std::filesystem::path& hostProgram);
std::string serviceFile(const std::filesystem::path& hostProgram);
std::string linkHandlerEntry(const std::filesystem::path& appProgram);
// The application's own program in a bundle: "Contents/MacOS/" and its Info.json executable.
std::filesystem::path applicationProgram(const std::filesystem::path& app);

}  // namespace qv::WidgetRegistration
