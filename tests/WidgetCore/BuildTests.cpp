#include <gtest/gtest.h>

#include <regex>

#include "WidgetCore/Build.h"

using namespace qv;

TEST(Build, VersionIsTheBundledOneElseTheConfiguredOneElseTheDefault) {
    EXPECT_TRUE(std::regex_match(Build::version(), std::regex(R"(\d+\.\d+\.\d+)"))) << Build::version();
    EXPECT_EQ(Build::versionFrom(std::nullopt, ""), "1.0.0");
    EXPECT_EQ(Build::versionFrom(std::nullopt, "2.4.1"), "2.4.1");
    EXPECT_EQ(Build::versionFrom("", "2.4.1"), "2.4.1");
    EXPECT_EQ(Build::versionFrom("3.0.0", "2.4.1"), "3.0.0");
    EXPECT_EQ(Build::versionFrom("3.0.0", ""), "3.0.0");
}
