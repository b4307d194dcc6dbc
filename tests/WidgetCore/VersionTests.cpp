/*
 * Tests Version::components, which accepts only three dot-separated decimal parts. A part may not
 * have a leading zero, sign, blank or suffix, and may have at most nine digits, so 1000000000
 * fails. Version::newer compares parsed triples numerically.
 */
#include <gtest/gtest.h>

#include "WidgetCore/Version.h"

using namespace qv;

TEST(Version, ComponentsAcceptOnlyStrictTriples) {
    struct Case { const char* text; std::optional<std::array<std::uint32_t, 3>> parts; };
    const Case cases[] = {
        {"1.2.3", std::array<std::uint32_t, 3>{1, 2, 3}},
        {"0.0.0", std::array<std::uint32_t, 3>{0, 0, 0}},
        {"999999999.0.10", std::array<std::uint32_t, 3>{999999999, 0, 10}},
        {"1000000000.0.0", std::nullopt},
        {"01.2.3", std::nullopt},
        {"1.02.3", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1.2.3-beta", std::nullopt},
        {"1.2.3\n", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"1..3", std::nullopt},
        {"+1.2.3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Version::components(c.text), c.parts) << c.text;
}

TEST(Version, NewerComparesNumbersNotText) {
    struct Case { const char* a; const char* b; bool newer; };
    // Parts are compared as numbers, so 1.10.0 is newer than 1.9.9. Equal versions give false, and
    // so does any side that fails to parse, like "2.0" or "".
    const Case cases[] = {
        {"1.10.0", "1.9.9", true}, {"1.9.9", "1.10.0", false}, {"2.0.0", "1.99.99", true},
        {"1.2.3", "1.2.3", false}, {"1.2.4", "1.2.3", true},   {"2.0", "1.0.0", false},
        {"1.0.0", "2.0", false},   {"9.9.9", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Version::newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}
