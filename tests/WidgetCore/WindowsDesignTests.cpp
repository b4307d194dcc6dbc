/*
 * Checks that WindowsDesign::load reads the fixture design file and rejects each malformed variant
 * with a DesignError. Each variant is written to a temporary copy under the same file name, and
 * the error message must quote that name. The test also checks that a missing file throws, and
 * that the fixture still loads with its two themes afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "WidgetCore/DesignFiles.h"
#include "WidgetCore/WindowsDesign.h"

using namespace qv;

namespace {
const std::filesystem::path kDesign = std::filesystem::path(QUILLAVEN_FIXTURES) / "design";
}  // namespace

TEST(WindowsDesign, MissingOrBrokenFileIsAClearError) {
    // The fixture's layout sets cornerRadius to 16, so a good file must load before the broken
    // ones are tried.
    EXPECT_EQ(WindowsDesign::load(kDesign / "windows-parity.json").layout.at("cornerRadius"), 16);
    // The folder name carries the process id, so test processes running at the same time do not
    // overwrite each other's file.
    const auto folder = std::filesystem::temp_directory_path() / ("qv-windows-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Each entry breaks one rule: a missing section, a wrong container type, a string, negative,
    // too large or out-of-range number, a theme with only an id, a top-level array, or an empty
    // file.
    const char* broken[] = {
        R"({"layout":{}})",
        R"({"themes":[]})",
        R"({"themes":{},"layout":{}})",
        R"({"themes":[],"layout":[]})",
        R"({"themes":[],"layout":{"gap":"10"}})",
        R"({"themes":[],"layout":{"gap":-1}})",
        R"({"themes":[],"layout":{"cornerRadius":1e9}})",
        R"({"themes":[],"layout":{"border":1e999}})",
        R"({"themes":[{"id":"x"}],"layout":{}})",
        R"([])",
        "",
    };
    for (const char* content : broken) {
        // The temporary stream is flushed and closed at the end of this statement, before load
        // reads the file.
        std::ofstream(folder / "windows-parity.json", std::ios::binary) << content;
        try {
            WindowsDesign::load(folder / "windows-parity.json");
            ADD_FAILURE() << content << ": loaded";
        } catch (const DesignError& e) {
            EXPECT_NE(std::string(e.what()).find("\"windows-parity.json\""), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(folder);
    // Once the folder is removed, a missing file must throw the same error type.
    EXPECT_THROW(WindowsDesign::load(folder / "windows-parity.json"), DesignError);
    EXPECT_EQ(WindowsDesign::load(kDesign / "windows-parity.json").themes.size(), 2u);
}
