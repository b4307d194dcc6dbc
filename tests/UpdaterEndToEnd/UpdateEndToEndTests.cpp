#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QProcess>
#include <QProcessEnvironment>

#include "Market/TestSupport.h"
#include "Updater/ReleaseFixtures.h"
#include "Updater/ZipMaker.h"
#include "WidgetCore/Json.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using testsupport::slurp;

// The files of a bundle of `version`: the program, the real helper, the release key.
std::vector<std::pair<std::string, std::string>> bundleFiles(const std::string& version, const std::string& program) {
    // Each pair is a path relative to the applications folder and that file's bytes.
    return {
        {"Taldorix.app/Contents/MacOS/Taldorix", program},
        {"Taldorix.app/Contents/MacOS/TaldorixUpdater", slurp(UPDATER_PATH)},
        {"Taldorix.app/Contents/Info.json", "{\"CFBundleIdentifier\":\"ir.taldorix.widget.macos\","
                                            "\"CFBundleExecutable\":\"Taldorix\",\"CFBundleShortVersionString\":\"" +
                                                version + "\"}"},
        // The release key this bundle trusts: here the tests' key.
        {"Taldorix.app/Contents/Resources/release_public_key.txt",
         slurp(test::releaseFixture("release-test-public-key.txt"))},
    };
}

class EndToEnd {
public:
    EndToEnd() {
        for (const auto& [name, content] : bundleFiles("1.0.0", slurp(E2E_APP_PATH))) {
            const fs::path file = applications() / name;
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << content;
            // Owner read, write and execute only, so the program and the helper can be run.
            fs::permissions(file, fs::perms::owner_all, fs::perm_options::replace);
        }
    }

    // The bundle should be the only entry left here once an update finishes; leftovers() relies on
    // that.
    fs::path applications() const { return home_.path() / "Applications" / "Taldorix"; }
    fs::path install() const { return applications() / "Taldorix.app"; }
    fs::path privateFolder() const { return home_.path() / "data" / "Taldorix"; }

    // Publishes B, whose bundle runs `program`.
    void publish(const std::string& program) {
        test::ZipMaker zip;
        // Every entry gets 0755, including Info.json and the key.
        for (const auto& [name, content] : bundleFiles("2.0.0", program)) zip.file(name, content, 0755);
        zip.write(home_.path() / "release.zip");
        json::Json body;
        body["host"] = test::MarketSim::shared().host();
        body["version"] = "2.0.0";
        // Names a real file, so the simulator serves these bytes instead of generated ones.
        body["archive_file"] = (home_.path() / "release.zip").string();
        test::MarketSim::shared().admin("/_sim/release", body);
    }

    // Runs the installed copy as a user would start it, until it ends.
    void runInstalled() {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the child's home, data and config folders into the temporary home, where
        // privateFolder() expects the data under data/Taldorix.
        env.insert("HOME", QString::fromStdString(home_.path().string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString((home_.path() / "data").string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((home_.path() / "config").string()));
        // Sends the child to the simulator and its certificate authority.
        env.insert("TALDORIX_MARKET_HOST", QString::fromStdString(test::MarketSim::shared().host()));
        env.insert("TALDORIX_MARKET_CA_FILE", QString::fromStdString(test::MarketSim::shared().caFile()));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QString::fromStdString((install() / "Contents" / "MacOS" / "Taldorix").string()), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        // Waits only for this process; the helper and the new version go on after it.
        ASSERT_TRUE(app.waitForFinished(60000));
    }

    bool waitFor(const fs::path& file, int ms = 60000) {
        // Returns whether the file appeared within `ms`.
        return test::spinUntil([&] { return fs::exists(file); }, ms);
    }
    std::string installedVersion() const { return slurp(install() / "Contents" / "Info.json"); }
    // A missing folder counts as empty because of the error_code.
    bool leftovers() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(applications(), ec))
            if (e.path() != install()) return true;
        for (const auto& e : fs::directory_iterator(privateFolder() / "Updates", ec)) {
            (void)e;
            return true;
        }
        return false;
    }

private:
    test::TempFolder home_;
};

TEST(UpdateEndToEnd, InstalledCopyUpdatesItselfAndTheNewVersionStarts) {
    test::MarketSim::shared().reset();
    EndToEnd e;
    e.publish(slurp(E2E_APP_PATH));
    e.runInstalled();
    // The helper swaps the bundles and starts B, which checks and finds itself current.
    ASSERT_TRUE(e.waitFor(e.privateFolder() / "phase-2.0.0.txt"));
    EXPECT_TRUE(fs::exists(e.privateFolder() / "ready-2.0.0"));
    // The phase name, a newline, then an empty detail.
    EXPECT_EQ(slurp(e.privateFolder() / "phase-2.0.0.txt"), "current\n");
    EXPECT_NE(e.installedVersion().find("\"2.0.0\""), std::string::npos);
    // The helper has cleaned up once B was ready.
    test::spinUntil([&] { return !e.leftovers(); }, 10000);
    EXPECT_FALSE(e.leftovers());
    EXPECT_FALSE(fs::exists(e.privateFolder() / "update-error.txt"));
}

TEST(UpdateEndToEnd, NewVersionThatFailsToStartLeavesTheOldOneRunningAndRolledBack) {
    test::MarketSim::shared().reset();
    EndToEnd e;
    const std::string before = slurp(e.install() / "Contents" / "MacOS" / "Taldorix");
    // B's program exits with status 3 and never writes its ready marker.
    e.publish("#!/bin/sh\nexit 3\n");
    e.runInstalled();
    // A is started again; its automatic check finds B is the version that failed.
    ASSERT_TRUE(e.waitFor(e.privateFolder() / "phase-1.0.0.txt"));
    // The detail after the phase is the version that failed.
    EXPECT_EQ(slurp(e.privateFolder() / "phase-1.0.0.txt"), "rolledback\n2.0.0");
    EXPECT_EQ(slurp(e.install() / "Contents" / "MacOS" / "Taldorix"), before);
    EXPECT_NE(e.installedVersion().find("\"1.0.0\""), std::string::npos);
    EXPECT_EQ(slurp(e.privateFolder() / "failed-version.txt"), "2.0.0");
    EXPECT_EQ(slurp(e.privateFolder() / "update-error.txt"),
              "Application installation failed: the new version did not start");
    EXPECT_FALSE(e.leftovers());
}

}  // namespace
}  // namespace qv
