#pragma once

// Makes the desktop offer the widgets of the running bundle: the widget host's entries are
// written for this copy and the host's own registry listing must then show this very copy.
// Publishes a small state for the widgets section of the Settings window, which offers a retry.

#include <filesystem>
#include <functional>

#include <QObject>
#include <QString>

#include <QCoroTask>

namespace qv {

class NativeWidgetInstallation : public QObject {
    Q_OBJECT

public:
    enum class State { unavailable, idle, registering, ready, failed };

    // Asynchronous steps on the main thread; they throw on failure.
    using Action = std::function<QCoro::Task<void>(std::filesystem::path)>;
    using Reload = std::function<void()>;

    // `idle` when the bundle carries a usable extension, else `unavailable` for good.
    NativeWidgetInstallation(std::filesystem::path appURL, Action registrar, Action verifier, Reload reload,
                             QObject* parent = nullptr);
    // With the default registrar, verifier and reload (the host's D-Bus signal).
    explicit NativeWidgetInstallation(std::filesystem::path appURL, QObject* parent = nullptr);

    State state() const { return state_; }
    const std::filesystem::path& appURL() const { return appURL_; }
    // What went wrong in the last failed attempt (for diagnostics; not shown).
    const QString& lastError() const { return lastError_; }

    // One attempt: nothing while registering or unavailable; else registering, then ready when
    // the registrar and the verifier succeed (after a reload of the widgets), failed otherwise.
    QCoro::Task<void> registerWidgets();

    // The bundle holds "Contents/PlugIns/QuillavenWidgets.appex" whose "Contents/Info.json"
    // names the extension identifier, the widget extension point and an executable that the
    // user may run.
    static bool hasExtension(const std::filesystem::path& app);

    static constexpr const char* extensionPointIdentifier = "com.apple.widgetkit-extension";

signals:
    void stateChanged(qv::NativeWidgetInstallation::State state);

private:
    void setState(State state);

    State state_ = State::unavailable;
    std::filesystem::path appURL_;
    Action registrar_;
    Action verifier_;
    Reload reload_;
    QString lastError_;
};

const char* toString(NativeWidgetInstallation::State state);

}  // namespace qv
