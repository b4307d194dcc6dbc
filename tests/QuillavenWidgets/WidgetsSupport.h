#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

#include "WidgetCore/Instant.h"
#include "WidgetCore/WidgetSnapshot.h"
#include "Support/TempFolder.h"

namespace qv::test {

// A home folder of the test's own: data in "<home>/data", settings in "<home>/config".
struct TempHome {
    testsupport::TempFolder folder;
    std::filesystem::path home() const { return folder.path(); }
    std::filesystem::path data() const { return folder.path() / "data"; }
    std::filesystem::path config() const { return folder.path() / "config"; }
    std::filesystem::path snapshot() const { return data() / "QuillavenWidgets" / "widget-snapshot-v1.json"; }
    std::filesystem::path deviceKey() const { return data() / "Taldorix" / "device-key-v2"; }
    // The environment of a program run in this home (the rest of this process's kept).
    QProcessEnvironment environment() const;
};

// Sets HOME and the XDG folders of this process to a home until destroyed.
class ScopedHome {
public:
    explicit ScopedHome(const TempHome& home);
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    QByteArray home_, data_, config_;
};

// 14:20 Tehran time on 25 November 2025.
Instant widgetDate();
// A snapshot with `count` fresh quotes observed a minute before widgetDate().
WidgetSnapshot sampleSnapshot(const std::string& language, std::size_t count = 6);

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs the widget program with the arguments in `env`, waiting at most 30 s.
ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& env);

// The application's side of OpenUrls, registered by a test on its bus: the links it was given.
class FakeApplication : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ir.taldorix.Taldorix")

public:
    QStringList received;

public slots:
    Q_SCRIPTABLE void OpenUrls(const QStringList& urls) { received += urls; }
};

}  // namespace qv::test
