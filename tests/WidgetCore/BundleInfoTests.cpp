#include <gtest/gtest.h>

#include "Support/TempFolder.h"
#include "WidgetCore/BundleInfo.h"

using namespace qv;
using qv::testsupport::spill;
using qv::testsupport::TempFolder;
namespace fs = std::filesystem;

TEST(BundleInfo, ReadsTheKeysOfTheInformationDictionary) {
    TempFolder tmp;
    const fs::path app = tmp.path() / "Taldorix.app";
    fs::create_directories(app / "Contents");
    spill(app / "Contents" / "Info.json",
          R"({"CFBundleIdentifier":"ir.taldorix.widget.macos","CFBundleShortVersionString":"1.2.3",)"
          R"("CFBundleExecutable":"Taldorix","NSExtension":{"NSExtensionPointIdentifier":"p"}})");
    const auto info = BundleInfo::read(app);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier, "ir.taldorix.widget.macos");
    EXPECT_EQ(info->shortVersion, "1.2.3");
    EXPECT_EQ(info->executable, "Taldorix");
    EXPECT_EQ(info->extensionPoint, "p");
    EXPECT_EQ(info->program(app), app / "Contents" / "MacOS" / "Taldorix");

    spill(app / "Contents" / "Info.json", R"({"CFBundleIdentifier":7,"CFBundleExecutable":"../x"})");
    const auto odd = BundleInfo::read(app);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->identifier, std::nullopt);
    EXPECT_EQ(odd->shortVersion, std::nullopt);
    EXPECT_EQ(odd->program(app), std::nullopt);  // a program outside MacOS/ is not named
}

TEST(BundleInfo, AnythingButAReadableObjectIsNoBundle) {
    TempFolder tmp;
    struct Case {
        const char* name;
        std::string info;  // empty: no file
    };
    const Case cases[] = {{"missing", ""}, {"array", "[]"}, {"broken", "{\"a\":"}, {"huge", std::string(70000, ' ') + "{}"}};
    for (const auto& c : cases) {
        const fs::path app = tmp.path() / (std::string(c.name) + ".app");
        fs::create_directories(app / "Contents");
        if (!c.info.empty()) spill(app / "Contents" / "Info.json", c.info);
        EXPECT_EQ(BundleInfo::read(app), std::nullopt) << c.name;
    }
    const fs::path linked = tmp.path() / "linked.app", file = tmp.path() / "file.app";
    fs::create_directories(linked / "Contents");
    spill(tmp.path() / "real.json", "{}");
    fs::create_symlink(tmp.path() / "real.json", linked / "Contents" / "Info.json");
    spill(file, "{}");
    EXPECT_EQ(BundleInfo::read(linked), std::nullopt);
    EXPECT_EQ(BundleInfo::read(file), std::nullopt);
    EXPECT_EQ(BundleInfo::read(tmp.path() / "nothing.app"), std::nullopt);
}

TEST(BundleInfo, AProgramBelongsToTheBundleAroundContentsMacOS) {
    EXPECT_EQ(BundleInfo::containing("/a/T.app/Contents/MacOS/Taldorix"), fs::path("/a/T.app"));
    EXPECT_EQ(BundleInfo::containing("/a/T.app/Contents/PlugIns/W.appex/Contents/MacOS/W"),
              fs::path("/a/T.app/Contents/PlugIns/W.appex"));
    EXPECT_EQ(BundleInfo::containing("/a/build/src/Taldorix/Taldorix"), std::nullopt);
    EXPECT_EQ(BundleInfo::containing("/a/T.app/Contents/Taldorix"), std::nullopt);
    // The test program runs from the build tree.
    EXPECT_EQ(BundleInfo::running(), std::nullopt);
    EXPECT_TRUE(BundleInfo::runningProgram());
}
