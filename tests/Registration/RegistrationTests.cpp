/*
 * Tests the desktop widget registration. NativeWidgetInstallation checks a bundle's extension,
 * then runs an injected registrar action, an injected verifier action and a reload callback,
 * reporting each step through stateChanged. WidgetRegistration supplies the real registrar and a
 * verifier that polls a listing query, with pauses between tries. SystemWidgetSetup turns a state
 * into a status line and button settings. Most tests build a bundle with makeBundle in a temporary
 * folder and swap in counting or throwing actions, so states and call counts can be checked
 * without running the real tools. The end-to-end tests redirect HOME and the XDG variables through
 * TempHome, so the written entries land in a scratch folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <QCoroTask>
#include <QCoroTimer>
#include <QElapsedTimer>

#include "Platform/ApplicationBus.h"
#include "Platform/DesktopEntry.h"
#include "Platform/WidgetHostRegistry.h"
#include "Taldorix/Registration/NativeWidgetInstallation.h"
#include "Taldorix/Registration/SystemWidgetSetup.h"
#include "Taldorix/Registration/WidgetRegistration.h"
#include "Support/TempFolder.h"

using namespace qv;
using State = NativeWidgetInstallation::State;

namespace {

namespace fs = std::filesystem;

// The extension information the checks accept: the expected identifier, the program name that
// makeBundle copies in, and the widget extension point; most cases below alter one of these.
constexpr const char* goodInfo = R"({"CFBundleIdentifier":"ir.taldorix.widget.macos.widgets",
  "CFBundleExecutable":"QuillavenWidgets",
  "NSExtension":{"NSExtensionPointIdentifier":"com.apple.widgetkit-extension"}})";

// A bundle in `folder` whose extension carries a copy of the real widget program.
fs::path makeBundle(const fs::path& folder, const std::string& info = goodInfo, bool executable = true) {
    // The extension lives at the path widgetHostRegistry derives from the app, so the test bundle
    // and the code under test agree on the layout.
    const fs::path app = folder / "Taldorix.app";
    const fs::path extension = widgetHostRegistry::extensionPath(app);
    fs::create_directories(extension / "Contents" / "MacOS");
    fs::create_directories(app / "Contents" / "MacOS");
    testsupport::spill(extension / "Contents" / "Info.json", info);
    // A real copy of the widget program, so the executable named in the information actually
    // exists in the bundle.
    fs::copy_file(QUILLAVEN_WIDGETS_PROGRAM, extension / "Contents" / "MacOS" / "QuillavenWidgets");
    // Mode 0644 leaves the file present but not executable, which the "not executable" case relies
    // on.
    fs::permissions(extension / "Contents" / "MacOS" / "QuillavenWidgets",
                    executable ? fs::perms(0755) : fs::perms(0644));
    // The app's own program is only a stub script; the tests need it to exist but never depend on
    // what it does.
    testsupport::spill(app / "Contents" / "MacOS" / "Taldorix", "#!/bin/sh\n", 0755);
    return app;
}

// HOME and the XDG folders of this process in a temporary home for the test's lifetime.
class TempHome {
public:
    // The four variables are saved before being overridden so the destructor can put them back;
    // XDG_DATA_DIRS points at a folder that does not exist, so lookups in system data folders find
    // nothing.
    TempHome() : saved_{qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_DIRS")} {
        qputenv("HOME", QByteArray::fromStdString(folder_.path().string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data().string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config().string()));
        qputenv("XDG_DATA_DIRS", "/nonexistent-system-data");
    }
    // An empty saved value is unset rather than restored, so a variable that was set but empty
    // comes back unset.
    ~TempHome() {
        const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"};
        for (int i = 0; i < 4; ++i)
            if (saved_[i].isEmpty()) qunsetenv(names[i]); else qputenv(names[i], saved_[i]);
    }
    fs::path path() const { return folder_.path(); }
    fs::path data() const { return folder_.path() / "data"; }
    fs::path config() const { return folder_.path() / "config"; }

private:
    testsupport::TempFolder folder_;
    QByteArray saved_[4];
};

// Keeps every state emitted by stateChanged in order, so a test can compare the whole sequence;
// the connection captures this, so the Recorder must outlive any emission.
struct Recorder {
    std::vector<State> states;
    void watch(NativeWidgetInstallation& installation) {
        QObject::connect(&installation, &NativeWidgetInstallation::stateChanged,
                         [this](State s) { states.push_back(s); });
    }
};

// A registrar or verifier action that only counts its calls and finishes without error; calls is
// captured by reference, so the caller's counter must outlive the action.
NativeWidgetInstallation::Action succeeding(int& calls) {
    return [&calls](fs::path) -> QCoro::Task<void> {
        ++calls;
        co_return;
    };
}

// Counts the call, then fails with code 2 and the message "refused", which the tests later expect
// as lastError.
NativeWidgetInstallation::Action throwing(int& calls) {
    return [&calls](fs::path) -> QCoro::Task<void> {
        ++calls;
        // The co_return below makes the lambda a coroutine, so the throw happens when the task
        // runs and travels inside the task instead of escaping the call that creates it.
        throw WidgetRegistration::Error(2, "refused");
        co_return;
    };
}

// The error code a task ends with, 0 when it succeeds (QCoro's waitFor would never return
// from a task that throws).
QCoro::Task<int> errorCode(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const WidgetRegistration::Error& e) {
        co_return e.code();
    }
    co_return 0;
}

// The listings a fake tool gives, one per query (the last one repeats).
struct Script {
    // answers must hold at least one listing, since query indexes from answers.size() - 1.
    std::vector<std::string> answers;
    int queries = 0;
    int pauses = 0;

    QCoro::Task<std::string> query() {
        // With three answers, queries 0, 1 and 2 get answers 0, 1 and 2, and every later query
        // gets answer 2 again.
        const std::size_t i = std::min<std::size_t>(std::size_t(queries++), answers.size() - 1);
        // The zero-length sleep yields to the event loop before answering, so the verifier meets a
        // query that really suspends.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return answers[i];
    }
    QCoro::Task<void> pause() {
        ++pauses;
        co_return;
    }
};

}  // namespace

// Each case must fail hasExtension, leave the installation unavailable both before and after
// registerWidgets, and never call the registrar; the closing check shows that makeBundle's default
// bundle passes, so each failure comes from that case's change.
TEST(NativeWidgetInstallation, UnusableExtensionsAreUnavailableAndNeverRegistered) {
    // The good information with one member nested past the shared reader's limit.
    const std::string deepInfo = std::string(goodInfo).insert(1, "\"x\":" + std::string(100, '[') + std::string(100, ']') + ",");
    const struct {
        const char* name;
        std::string info;
        bool executable;
        bool extension;
    } cases[] = {
        {"no extension at all", goodInfo, true, false},
        {"another identifier", R"({"CFBundleIdentifier":"x.y","CFBundleExecutable":"QuillavenWidgets",
            "NSExtension":{"NSExtensionPointIdentifier":"com.apple.widgetkit-extension"}})", true, true},
        {"another extension point", R"({"CFBundleIdentifier":"ir.taldorix.widget.macos.widgets",
            "CFBundleExecutable":"QuillavenWidgets","NSExtension":{"NSExtensionPointIdentifier":"x"}})", true, true},
        {"no executable named", R"({"CFBundleIdentifier":"ir.taldorix.widget.macos.widgets",
            "NSExtension":{"NSExtensionPointIdentifier":"com.apple.widgetkit-extension"}})", true, true},
        {"an executable that is not there", R"({"CFBundleIdentifier":"ir.taldorix.widget.macos.widgets",
            "CFBundleExecutable":"Other","NSExtension":{"NSExtensionPointIdentifier":"com.apple.widgetkit-extension"}})", true, true},
        {"not executable", goodInfo, false, true},
        {"damaged information", "{\"CFBundleIdentifier\":", true, true},
        {"information nested past the reader's limit", deepInfo, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        fs::path app = folder.path() / "Taldorix.app";
        // Without an extension, the app path is never created at all.
        if (c.extension) app = makeBundle(folder.path(), c.info, c.executable);
        EXPECT_FALSE(NativeWidgetInstallation::hasExtension(app));
        int registrations = 0, verifications = 0;
        NativeWidgetInstallation installation(app, succeeding(registrations), succeeding(verifications), [] {});
        EXPECT_EQ(installation.state(), State::unavailable);
        // The task still completes; it just changes nothing.
        QCoro::waitFor(installation.registerWidgets());
        EXPECT_EQ(installation.state(), State::unavailable);
        EXPECT_EQ(registrations, 0);
    }
    testsupport::TempFolder folder;
    EXPECT_TRUE(NativeWidgetInstallation::hasExtension(makeBundle(folder.path())));
}

// Each case runs one attempt and checks the emitted states and how far it got: a throwing
// registrar skips the verifier, and reload runs only after both actions succeed.
TEST(NativeWidgetInstallation, StatesOfAnAttempt) {
    testsupport::TempFolder folder;
    const fs::path app = makeBundle(folder.path());
    const struct {
        const char* name;
        bool registrarFails, verifierFails;
        std::vector<State> states;
        int verifications, reloads;
    } cases[] = {
        {"both succeed", false, false, {State::registering, State::ready}, 1, 1},
        {"the registrar throws", true, false, {State::registering, State::failed}, 0, 0},
        {"the verifier throws", false, true, {State::registering, State::failed}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int registrations = 0, verifications = 0, reloads = 0;
        NativeWidgetInstallation installation(app, c.registrarFails ? throwing(registrations) : succeeding(registrations),
                                              c.verifierFails ? throwing(verifications) : succeeding(verifications),
                                              [&] { ++reloads; });
        // A usable bundle starts idle, unlike the unavailable bundles above.
        EXPECT_EQ(installation.state(), State::idle);
        Recorder recorder;
        recorder.watch(installation);
        QCoro::waitFor(installation.registerWidgets());
        EXPECT_EQ(recorder.states, c.states);
        EXPECT_EQ(registrations, 1);
        EXPECT_EQ(verifications, c.verifications);
        EXPECT_EQ(reloads, c.reloads);
        if (c.registrarFails || c.verifierFails) {
            // lastError carries the message of whichever action threw.
            EXPECT_EQ(installation.lastError(), QStringLiteral("refused"));
        }
        // A later call starts a new attempt.
        QCoro::waitFor(installation.registerWidgets());
        // Even after a failed attempt the registrar runs again, so failed does not block later
        // attempts.
        EXPECT_EQ(registrations, 2);
    }
}

// The registrar sleeps 50 ms, so the first attempt is still in progress when the second call
// arrives; the second call's task completes without running the registrar again.
TEST(NativeWidgetInstallation, ASecondCallWhileRegisteringDoesNothing) {
    testsupport::TempFolder folder;
    int registrations = 0;
    NativeWidgetInstallation installation(
        makeBundle(folder.path()),
        [&](fs::path) -> QCoro::Task<void> {
            ++registrations;
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        },
        [](fs::path) -> QCoro::Task<void> { co_return; }, [] {});
    // The first task is kept without being awaited; it has already run up to its sleep, which is
    // why the state already reads registering.
    auto first = installation.registerWidgets();
    EXPECT_EQ(installation.state(), State::registering);
    QCoro::waitFor(installation.registerWidgets());
    // Awaiting the first task lets its sleep finish and the state reach ready.
    QCoro::waitFor(first);
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(installation.state(), State::ready);
}

// verify looks for a line whose identifier and path both match ours, querying up to ten times with
// a pause between tries, and ends with code 1 when the line never appears.
TEST(WidgetRegistration, VerificationTriesTenTimesAndMatchesTheWholePath) {
    const fs::path mine = "/home/u/Applications/Taldorix/Taldorix.app/Contents/PlugIns/QuillavenWidgets.appex";
    const std::string id = widgetHostRegistry::extensionIdentifier;
    const struct {
        const char* name;
        std::vector<std::string> answers;  // the listing of each query; the last repeats
        bool found;
        int queries;
    } cases[] = {
        {"listed at once", {id + "\t" + mine.string() + "\n"}, true, 1},
        {"listed on the third query", {"", "", id + "\tother\n" + id + "\t" + mine.string() + "\n"}, true, 3},
        {"never listed", {""}, false, 10},
        {"a copy whose path begins with ours", {id + "\t" + mine.string() + "2\n"}, false, 10},
        {"a copy inside ours", {id + "\t" + mine.string() + "/x\n"}, false, 10},
        {"ours with a trailing slash", {id + "\t" + mine.string() + "/\n"}, true, 1},
        {"another identifier", {"ir.other\t" + mine.string() + "\n"}, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script script{c.answers};
        const WidgetRegistration::Query query = [&script] { return script.query(); };
        const WidgetRegistration::Pause pause = [&script] { return script.pause(); };
        EXPECT_EQ(QCoro::waitFor(errorCode(WidgetRegistration::verify(mine, query, pause))), c.found ? 0 : 1);
        EXPECT_EQ(script.queries, c.queries);
        // Listed on the third query gives 3 queries and 2 pauses; when the line is never found,
        // the verifier also pauses after the tenth query, giving 10 of each.
        EXPECT_EQ(script.pauses, c.found ? c.queries - 1 : 10);
    }
}

// A query that runs a shell exiting with status 2 stops verify after that single query, with code
// 2, instead of retrying.
TEST(WidgetRegistration, AFailingToolEndsVerificationAtOnce) {
    int queries = 0;
    const QStringList failing = QStringList() << QStringLiteral("-c") << QStringLiteral("exit 2");
    auto query = [&]() {
        ++queries;
        return WidgetRegistration::run(QStringLiteral("/bin/sh"), failing);
    };
    const WidgetRegistration::Pause pause = [] { return QCoro::sleepFor(std::chrono::milliseconds(0)); };
    EXPECT_EQ(QCoro::waitFor(errorCode(WidgetRegistration::verify("/x.appex", query, pause))), 2);
    EXPECT_EQ(queries, 1);
    // printf turns the escape into a single 0xFF byte, which can never appear in valid UTF-8.
    EXPECT_EQ(QCoro::waitFor(WidgetRegistration::run(QStringLiteral("/usr/bin/printf"), QStringList(QStringLiteral("\\377ok")))), "")
        << "output that is not UTF-8 counts as empty";
}

TEST(WidgetRegistration, EndToEndOnATemporaryHome) {
    TempHome home;
    // The folder name holds spaces and a literal $HOME, so an unquoted Exec line would split or
    // expand it.
    const fs::path app = makeBundle(home.path() / "Apps with spaces $HOME");
    const fs::path extension = widgetHostRegistry::extensionPath(app);
    const fs::path host = widgetHostRegistry::hostProgram(extension);
    int reloads = 0;
    NativeWidgetInstallation installation(
        app, [](fs::path a) { return WidgetRegistration::registerBundle(a); },
        [](fs::path a) { return WidgetRegistration::verifyRegistration(a); }, [&] { ++reloads; });
    Recorder recorder;
    recorder.watch(installation);
    EXPECT_EQ(installation.state(), State::idle);
    QCoro::waitFor(installation.registerWidgets());
    // On failure, lastError is printed to show why.
    EXPECT_EQ(recorder.states, (std::vector<State>{State::registering, State::ready})) << installation.lastError().toStdString();
    EXPECT_EQ(reloads, 1);

    // Every entry runs this bundle's host, quoted so the odd folder name survives.
    const auto entry = desktopEntry::readGroup(testsupport::slurp(home.data() / "applications" / widgetHostRegistry::entryFileName));
    // execArguments parses the Exec value back into arguments; a single argument equal to the host
    // path shows the quoting held.
    EXPECT_EQ(desktopEntry::execArguments(entry.at("Exec")), (std::vector<std::string>{host.string()}));
    const auto autostart = desktopEntry::readGroup(testsupport::slurp(home.config() / "autostart" / widgetHostRegistry::entryFileName));
    EXPECT_EQ(desktopEntry::execArguments(autostart.at("Exec")), (std::vector<std::string>{host.string()}));
    const std::string service = testsupport::slurp(home.data() / "dbus-1/services" / widgetHostRegistry::serviceFileName);
    EXPECT_NE(service.find("Name=ir.taldorix.QuillavenWidgets\n"), std::string::npos);
    // The service's Exec value starts with a quote, which covers the same odd folder name.
    EXPECT_NE(service.find("Exec=\""), std::string::npos) << service;
    const auto links = desktopEntry::readGroup(testsupport::slurp(home.data() / "applications" / applicationBus::linkHandlerEntry));
    EXPECT_EQ(links.at("MimeType"), "x-scheme-handler/quillaven;");
    // The link handler entry must be readable and writable by its owner only.
    EXPECT_EQ(testsupport::modeOf(home.data() / "applications" / applicationBus::linkHandlerEntry), 0600u);
    const std::string mimeapps = testsupport::slurp(home.config() / "mimeapps.list");
    EXPECT_NE(mimeapps.find(std::string("x-scheme-handler/quillaven=") + applicationBus::linkHandlerEntry),
              std::string::npos) << mimeapps;
}

// The registrar is pointed at a second bundle whose path begins with ours. Verification of our own
// path must therefore refuse the prefix match, run all ten queries and fail.
TEST(WidgetRegistration, FailsWhenTheListingNeverShowsOurCopy) {
    TempHome home;
    const fs::path app = makeBundle(home.path());
    // Another copy whose path begins with ours holds the registration.
    const fs::path other = makeBundle(home.path() / "x").parent_path() / "Taldorix.app2";
    fs::rename(home.path() / "x" / "Taldorix.app", other);
    NativeWidgetInstallation installation(
        app, [other](fs::path) { return WidgetRegistration::registerBundle(other); },
        [](fs::path a) { return WidgetRegistration::verifyRegistration(a); }, [] {});
    Recorder recorder;
    recorder.watch(installation);
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(installation.registerWidgets());
    EXPECT_EQ(recorder.states, (std::vector<State>{State::registering, State::failed}));
    // Ten queries half a second apart have at least nine gaps between them, 9 × 500 ms = 4500 ms,
    // which is the lower bound checked.
    EXPECT_GE(clock.elapsed(), 4500) << "ten queries half a second apart";
}

// PATH is replaced by a folder the test never creates, so xdg-mime cannot be found. The attempt
// must fail with an error naming xdg-utils and leave no applications folder behind.
TEST(WidgetRegistration, AMissingXdgMimeIsAClearErrorAndWritesNothing) {
    TempHome home;
    const fs::path app = makeBundle(home.path());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString((home.path() / "empty-bin").string()));
    NativeWidgetInstallation installation(
        app, [](fs::path a) { return WidgetRegistration::registerBundle(a); },
        [](fs::path a) { return WidgetRegistration::verifyRegistration(a); }, [] {});
    QCoro::waitFor(installation.registerWidgets());
    // PATH is restored before the checks, so the rest of the process runs with the original value.
    qputenv("PATH", path);
    EXPECT_EQ(installation.state(), State::failed);
    EXPECT_TRUE(installation.lastError().contains(QStringLiteral("xdg-utils"))) << installation.lastError().toStdString();
    EXPECT_FALSE(fs::exists(home.data() / "applications"));
}

// An existing autostart entry with X-GNOME-Autostart-enabled=false must come through
// registerBundle byte for byte unchanged, while registration itself still reports success.
TEST(WidgetRegistration, AnAutostartEntryTheUserTurnedOffStaysOff) {
    TempHome home;
    const fs::path app = makeBundle(home.path());
    const fs::path autostart = home.config() / "autostart" / widgetHostRegistry::entryFileName;
    fs::create_directories(autostart.parent_path());
    const fs::path host = widgetHostRegistry::hostProgram(widgetHostRegistry::extensionPath(app));
    const std::string off = "[Desktop Entry]\nType=Application\nExec=" + desktopEntry::execValue({host.string()}) +
                            "\nX-GNOME-Autostart-enabled=false\n";
    testsupport::spill(autostart, off);
    EXPECT_EQ(QCoro::waitFor(errorCode(WidgetRegistration::registerBundle(app))), 0);
    EXPECT_EQ(testsupport::slurp(autostart), off);
}

// make maps a state and a language to a status line, a symbol name and the refresh button's
// visibility and enablement. The button is hidden only when unavailable and disabled while
// unavailable or registering; registering has no symbol, and the English button label is the same
// in every state.
TEST(SystemWidgetSetup, EachStateShowsItsLineAndTheButtonWhereItBelongs) {
    const struct {
        State state;
        const char* english;
        const char* symbol;
        bool shown, enabled;
    } cases[] = {
        {State::unavailable, "Install and launch the full Quillaven app to add desktop widgets.", "square.and.arrow.down", false, false},
        {State::idle, "Prepare the desktop widgets, then add them from the widget gallery.", "square.grid.2x2", true, true},
        {State::registering, "Preparing desktop widgets…", "", true, false},
        {State::ready, "Prices and calendar widgets are registered. Open the widget gallery to add them.", "checkmark.circle.fill", true, true},
        {State::failed, "Widget setup did not finish. Try again.", "exclamationmark.triangle", true, true},
    };
    for (const auto& c : cases) {
        const SystemWidgetSetup en = SystemWidgetSetup::make(c.state, Language::english);
        EXPECT_EQ(en.status, c.english);
        EXPECT_EQ(en.symbol, c.symbol);
        EXPECT_EQ(en.refreshShown, c.shown);
        EXPECT_EQ(en.refreshEnabled, c.enabled);
        EXPECT_EQ(en.refresh, "Refresh desktop widget setup");
    }
    // Persian as written: "هٔ" is kept.
    EXPECT_EQ(SystemWidgetSetup::make(State::failed, Language::persian).refresh,
              "آماده\u200cسازی دوبارهٔ ویجت\u200cهای دسکتاپ");
    // The Persian status for unavailable must contain the same hamza-above spelling as the button
    // label.
    EXPECT_NE(SystemWidgetSetup::make(State::unavailable, Language::persian).status.find("نسخهٔ"), std::string::npos);
}
