// A start that fails says why on the desktop too, where a person who started the program from
// the menu looks, in the language of the saved settings.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>

#include <gtest/gtest.h>

#include "AccessibleNames.h"
#include "Desktop/Desktop.h"
#include "Market/TestSupport.h"
#include "ProgramRun.h"
#include "Support/TempFolder.h"
#include "Taldorix/Texts/ShellTexts.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using programtest::AccessibleNames;
using programtest::Home;
using programtest::output;
using programtest::ProgramRun;
using test::Desktop;

bool anyStartsWith(const std::vector<std::string>& names, const std::string& text) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(text, 0) == 0; });
}

// A folder made read-only for this test process and the programs it starts (a read-only bind
// mount in a mount namespace of the test's own): the file modes alone do not stop root.
// `writable`: a file in it that stays writable (as a lock file of mode 0600 in a folder of mode
// 0500 is for its owner), from a copy beside the folder mounted over it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder, const std::string& writable = {}) : folder_(folder) {
        static const bool isolated =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        mounted_ = isolated && ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_ && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(folder.c_str(), MNT_DETACH);
            mounted_ = false;
        }
        if (mounted_ && !writable.empty()) {
            file_ = folder / writable;
            const fs::path source = folder.parent_path() / ("." + writable + ".writable");
            testsupport::spill(source, "");
            if (::mount(source.c_str(), file_.c_str(), nullptr, MS_BIND, nullptr) != 0) file_.clear();
        }
    }
    ~ReadOnlyFolder() {
        if (!file_.empty()) ::umount2(file_.c_str(), MNT_DETACH);
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool ready() const { return mounted_; }

private:
    fs::path folder_;
    fs::path file_;
    bool mounted_ = false;
};

class StartFailure : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Desktop::current() && Desktop::current()->ready());
        test::MarketSim::shared().reset();
    }
};

TEST_F(StartFailure, ABrokenDesignFileOrAnUnwritableFolderShowsAnAlertAndEndsWithOne) {
    struct Case {
        const char* name;
        Language language;
        bool brokenDesign;  // else the data folder cannot hold the lock
    };
    const Case cases[] = {{"design", Language::persian, true}, {"folder", Language::english, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccessibleNames screenReader;
        Home home(c.language);
        testsupport::TempFolder scratch;
        fs::path program = TALDORIX_BUNDLED_PROGRAM;
        if (c.brokenDesign) {
            const fs::path bundle = fs::path(TALDORIX_BUNDLED_PROGRAM).parent_path().parent_path().parent_path();
            fs::copy(bundle, scratch.path() / "Taldorix.app", fs::copy_options::recursive);
            std::string design = testsupport::slurp(bundle / "Contents" / "Resources" / "mac-design.json");
            const auto at = design.find("\"width\"");
            ASSERT_NE(at, std::string::npos);
            design.replace(at, design.find(',', at) - at, "\"width\": -1");
            testsupport::spill(scratch.path() / "Taldorix.app" / "Contents" / "Resources" / "mac-design.json", design);
            program = scratch.path() / "Taldorix.app" / "Contents" / "MacOS" / "Taldorix";
        }
        std::optional<ReadOnlyFolder> readOnly;
        if (!c.brokenDesign) {
            readOnly.emplace(home.app());  // no lock file yet, and none can be made
            if (!readOnly->ready()) GTEST_SKIP() << "no mount namespace for a read-only folder";
        }
        ProgramRun run(home, {}, QString::fromStdString(program.string()));
        const std::string title = Texts::text(c.language, Texts::Shell::startFailed);
        std::vector<std::string> names;
        const bool shown = Desktop::waitUntil([&] {
            names = screenReader.of(run.pid());
            return anyStartsWith(names, title) || !run.running();
        }, 20000);
        EXPECT_TRUE(shown && run.running()) << "no alert on the desktop; said: " << run.errors();
        EXPECT_TRUE(anyStartsWith(names, title)) << run.errors();
        if (const auto ids = run.windows(); !ids.empty()) {
            Desktop::current()->screenshot(ids.front(), output(std::string("start-failed-") + c.name + "-" +
                                                                std::string(c.language.code()) + ".png")
                                                             .string());
            Desktop::current()->activate(ids.front());
            Desktop::current()->key("Return");
        }
        ASSERT_TRUE(run.finish(10000));
        EXPECT_EQ(run.exitCode(), 1);
        EXPECT_FALSE(run.errors().empty()) << "standard error says it too";
    }
}

// A data folder that exists but cannot be written lets the program run (it holds its lock in
// a file made before), and the Settings window's error line says why nothing can be kept.
TEST_F(StartFailure, AReadOnlyDataFolderIsNamedInTheSettingsErrorLine) {
    AccessibleNames screenReader;
    Home home(Language::english);
    fs::remove(home.config() / "Taldorix" / "defaults.json");  // a first start: Settings opens
    testsupport::spill(home.app() / "instance.lock", "");
    ReadOnlyFolder readOnly(home.app(), "instance.lock");
    if (!readOnly.ready()) GTEST_SKIP() << "no mount namespace for a read-only folder";
    ProgramRun run(home);
    const std::string said = Texts::format(Language::english, Texts::Shell::dataFolderReadOnly, {home.app().string()});
    std::vector<std::string> names;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        names = screenReader.of(run.pid());
        return std::find(names.begin(), names.end(), said) != names.end();
    }, 30000)) << run.errors();
    EXPECT_TRUE(run.running()) << run.errors();
}

}  // namespace
}  // namespace qv
