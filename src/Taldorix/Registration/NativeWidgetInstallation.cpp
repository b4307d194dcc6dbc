/*
 * Tracks one attempt at a time to register the bundle's widgets with the desktop's widget host.
 * The registrar writes the entries, the verifier confirms the host lists this very copy, and a
 * reload of the widgets follows success. The state moves from idle to registering and then to
 * ready or failed. It stays unavailable when the extension fails hasExtension's checks at
 * construction. Each real change emits stateChanged once, and a repeated state emits nothing.
 * registerWidgets holds a QPointer to itself so that an object destroyed while an action is
 * suspended is not touched afterwards.
 */
#include "Taldorix/Registration/NativeWidgetInstallation.h"

#include <unistd.h>

#include <QPointer>

#include "Platform/WidgetHostRegistry.h"
#include "Platform/WidgetReloadBus.h"
#include "Platform/XdgDataFiles.h"
#include "Taldorix/Registration/WidgetRegistration.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/Json.h"

namespace qv {

NativeWidgetInstallation::NativeWidgetInstallation(std::filesystem::path appURL, Action registrar, Action verifier,
                                                   Reload reload, QObject* parent)
    : QObject(parent),
      appURL_(std::move(appURL)),
      registrar_(std::move(registrar)),
      verifier_(std::move(verifier)),
      reload_(std::move(reload)) {
    // Decided once. registerWidgets returns at once on unavailable, so the state never leaves it.
    state_ = hasExtension(appURL_) ? State::idle : State::unavailable;
}

// The default wiring delegates to WidgetRegistration, and each reload builds a fresh
// WidgetReloadSender.
NativeWidgetInstallation::NativeWidgetInstallation(std::filesystem::path appURL, QObject* parent)
    : NativeWidgetInstallation(
          std::move(appURL), [](std::filesystem::path app) { return WidgetRegistration::registerBundle(app); },
          [](std::filesystem::path app) { return WidgetRegistration::verifyRegistration(app); },
          [] { WidgetReloadSender().reload(); }, parent) {}

// Every failed check returns false instead of throwing: a missing Info.json, bad JSON, a root that
// is not an object, a wrong identifier, a wrong extension point, or an executable name that is
// unusable, missing or not executable.
bool NativeWidgetInstallation::hasExtension(const std::filesystem::path& app) {
    const auto extension = widgetHostRegistry::extensionPath(app);
    const auto info = xdgData::readSmallText(extension / "Contents" / "Info.json");
    if (!info) return false;
    json::Json root;
    try {
        root = json::parse(*info);
    } catch (const DecodeError&) {
        return false;
    }
    if (!root.is_object()) return false;
    // A missing key or a non-string value reads as an empty string, so the comparisons that follow
    // fail.
    const auto text = [](const json::Json& object, const char* key) -> std::string {
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (text(root, "CFBundleIdentifier") != widgetHostRegistry::extensionIdentifier) return false;
    const auto ext = root.find("NSExtension");
    if (ext == root.end() || !ext->is_object() || text(*ext, "NSExtensionPointIdentifier") != extensionPointIdentifier)
        return false;
    const std::string executable = text(root, "CFBundleExecutable");
    // An empty name would point at the folder itself, and a name with a slash, such as "../x",
    // could point outside Contents/MacOS.
    if (executable.empty() || executable.find('/') != std::string::npos) return false;
    const auto program = extension / "Contents" / "MacOS" / executable;
    std::error_code ec;
    // The error_code overload reports problems without throwing; access(X_OK) asks whether the
    // calling user may execute the file.
    return std::filesystem::is_regular_file(program, ec) && ::access(program.c_str(), X_OK) == 0;
}

void NativeWidgetInstallation::setState(State state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

QCoro::Task<void> NativeWidgetInstallation::registerWidgets() {
    // A second call while one attempt runs does nothing, so attempts never overlap. After failed
    // or ready, a new attempt may start.
    if (state_ == State::registering || state_ == State::unavailable) co_return;
    setState(State::registering);
    const QPointer<NativeWidgetInstallation> self(this);
    QString error;
    bool failed = false;
    try {
        // Copies: the actions may outlive this object while they run.
        const Action registrar = registrar_, verifier = verifier_;
        const std::filesystem::path app = appURL_;
        co_await registrar(app);
        // If the object was destroyed while the registrar ran, the verifier is not started.
        if (!self) co_return;
        co_await verifier(app);
    } catch (const std::exception& e) {
        failed = true;
        error = QString::fromUtf8(e.what());
    } catch (...) {
        failed = true;
        error = QStringLiteral("unknown failure");
    }
    // Also checked after the try, because the object may be gone after the verifier's suspension
    // or after an exception.
    if (!self) co_return;
    if (failed) {
        lastError_ = error;
        setState(State::failed);
        co_return;
    }
    // The reload runs before ready is published and is skipped when none was given; a failure
    // clears nothing and keeps the old reload untouched.
    if (reload_) reload_();
    lastError_.clear();
    setState(State::ready);
}

// The fallback "?" covers values outside the five enumerators, for example an integer cast into
// the enum.
const char* toString(NativeWidgetInstallation::State state) {
    switch (state) {
    case NativeWidgetInstallation::State::unavailable: return "unavailable";
    case NativeWidgetInstallation::State::idle: return "idle";
    case NativeWidgetInstallation::State::registering: return "registering";
    case NativeWidgetInstallation::State::ready: return "ready";
    case NativeWidgetInstallation::State::failed: return "failed";
    }
    return "?";
}

}  // namespace qv
