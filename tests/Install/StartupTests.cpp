/*
 * Tests the start-up sequence: LaunchOptions::parse takes the relocation and start-up-only
 * switches out of the arguments and reads a relocation setting from an environment value, and
 * Startup::begin runs a design check and then relocation according to those options. Each case
 * gives begin two step lambdas and checks the outcome's exit code, message, install error and
 * whether relocation was called.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Taldorix/Install/Startup.h"

namespace qv {
namespace {

// The environment value turns relocation off for "1" and "yes" but not for an empty string or "0";
// nullptr means unset. "--no-relocate=x" is not the switch and stays an argument, and recognised
// switches are removed from the rest.
TEST(LaunchOptions, RelocationIsTurnedOffBySwitchOrEnvironment) {
    struct Case {
        QStringList arguments;
        const char* environment;
        bool relocate;
        QStringList rest;
        bool startupOnly = false;
    };
    const Case cases[] = {
        {{}, nullptr, true, {}},
        {{"quillaven://show"}, nullptr, true, {"quillaven://show"}},
        {{"--no-relocate", "quillaven://show"}, nullptr, false, {"quillaven://show"}},
        {{}, "1", false, {}},
        {{}, "yes", false, {}},
        {{}, "", true, {}},
        {{}, "0", true, {}},
        {{"--no-relocate=x"}, nullptr, true, {"--no-relocate=x"}},
        {{"a", "--startup-only", "b"}, nullptr, true, {"a", "b"}, true},
    };
    for (const auto& c : cases) {
        const auto options = LaunchOptions::parse(c.arguments, c.environment);
        EXPECT_EQ(options.relocate, c.relocate) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(options.arguments, c.rest);
        EXPECT_EQ(options.startupOnly, c.startupOnly);
    }
}

// A design problem ends the start with exit code 1 before relocation; a successful relocation
// exits with 0; a failed one goes on here, passing the exception text as both message and install
// error.
TEST(Startup, DesignCheckThenRelocation) {
    enum Relocation { none, relocated, fails };
    struct Case {
        const char* name;
        std::optional<std::string> problem;
        bool relocate;
        bool startupOnly;
        Relocation relocation;
        // No exit code means the start goes on in this process.
        std::optional<int> exitCode;
        std::string message;
        std::string installError;
        bool relocateCalled;
    };
    const Case cases[] = {
        {"a broken design file stops the start", "The design file is broken", true, false, relocated, 1,
         "The design file is broken", "", false},
        {"nothing to install", std::nullopt, true, false, none, std::nullopt, "", "", true},
        {"the installed copy took over", std::nullopt, true, false, relocated, 0, "", "", true},
        {"a failed installation goes on from here", std::nullopt, true, false, fails, std::nullopt,
         "Application installation failed", "Application installation failed", true},
        {"relocation turned off", std::nullopt, false, false, relocated, std::nullopt, "", "", false},
        {"start-up only ends after the checks", std::nullopt, true, true, none, 0, "", "", true},
        {"start-up only reports a failed installation", std::nullopt, true, true, fails, 0,
         "Application installation failed", "Application installation failed", true},
        {"start-up only with a broken design file", "broken", true, true, none, 1, "broken", "", false},
    };
    for (const auto& c : cases) {
        bool called = false;
        // The first step is the design check, the second the relocation, which returns whether the
        // installed copy took over.
        Startup::Steps steps{[&] { return c.problem; },
                             [&] {
                                 called = true;
                                 if (c.relocation == fails) throw std::runtime_error("Application installation failed");
                                 return c.relocation == relocated;
                             }};
        LaunchOptions options;
        options.relocate = c.relocate;
        options.startupOnly = c.startupOnly;
        const auto outcome = Startup::begin(options, steps);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        EXPECT_EQ(outcome.installError, c.installError) << c.name;
        EXPECT_EQ(called, c.relocateCalled) << c.name;
    }
}

}  // namespace
}  // namespace qv
