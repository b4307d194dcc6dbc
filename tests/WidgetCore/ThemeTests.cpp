/*
 * Tests Theme's JSON form and its lookup, which picks a theme by id and dark mode. Themes come
 * from the Mac design tokens and the Windows parity themes, read from fixture files or from the
 * shipped design files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "WidgetCore/Json.h"
#include "WidgetCore/MacDesign.h"
#include "WidgetCore/Theme.h"
#include "WidgetCore/WindowsDesign.h"

using namespace qv;

namespace {

const std::filesystem::path kDesign = std::filesystem::path(QUILLAVEN_FIXTURES) / "design";

// Themes are compared as dumped JSON text, which checks content and key order together.
std::string text(const Theme& theme) { return json::dump(theme.toJson()); }

}  // namespace

TEST(Theme, JsonFormIsStrictAndOrdered) {
    // Keys arrive reversed and with an unknown "extra". The output drops "extra" and writes the
    // keys in a fixed order.
    auto theme = Theme::fromJson(json::parse(
        R"({"negative":"#000006","positive":"#000005","border":"#000004","card":"#000003","secondary":"#000002",
            "accent":"#000001","foreground":"#000000","background":"#FFFFFF","nameEN":"Pearl","name":"مروارید",
            "id":"pearl","extra":true})"));
    EXPECT_EQ(text(theme),
              R"({"id":"pearl","name":"مروارید","nameEN":"Pearl","background":"#FFFFFF","foreground":"#000000",)"
              R"("accent":"#000001","secondary":"#000002","card":"#000003","border":"#000004","positive":"#000005",)"
              R"("negative":"#000006"})");
    EXPECT_EQ(theme.title(Language::persian), "مروارید");
    EXPECT_EQ(theme.title(Language::english), "Pearl");
    // An upper-case "FA" does not select Persian here, so the English title shows.
    EXPECT_EQ(theme.title(Language::fromCode("FA")), "Pearl");

    // Removing a required key or nulling the name must throw DecodeError rather than filling in a
    // default.
    auto missing = theme.toJson();
    missing.erase("negative");
    EXPECT_THROW(Theme::fromJson(json::parse(missing.dump())), DecodeError);
    auto nullName = theme.toJson();
    nullName["name"] = nullptr;
    EXPECT_THROW(Theme::fromJson(json::parse(nullName.dump())), DecodeError);
}

TEST(Theme, LookupOverTheDesignFiles) {
    const auto tokens = MacDesignTokens::load(kDesign / "mac-design.json");
    const auto windows = WindowsDesign::load(kDesign / "windows-parity.json");
    // The system light theme comes first, then pearl and aurora.
    const auto presets = Theme::presets(tokens, windows);
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(text(presets[0]), text(tokens.systemLight));
    EXPECT_EQ(presets[1].id, "pearl");
    EXPECT_EQ(presets[2].id, "aurora");

    struct Case {
        const char* id;
        bool dark;
        const Theme& expected;
    };
    // "system", an unknown id or an empty id gives the system theme for the requested mode. A
    // named preset such as aurora ignores dark mode. Ids are case-sensitive, so "Pearl" falls back
    // to the system theme.
    const Case cases[] = {
        {"system", false, tokens.systemLight}, {"system", true, tokens.systemDark},
        {"nope", true, tokens.systemDark},     {"nope", false, tokens.systemLight},
        {"", false, tokens.systemLight},       {"aurora", false, windows.themes[1]},
        {"aurora", true, windows.themes[1]},   {"Pearl", true, tokens.systemDark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(Theme::resolved(c.id, c.dark, tokens, windows)), text(c.expected)) << c.id << c.dark;
}

// The shipped design files must behave the same way, and a retired id falls back to system light.
TEST(Theme, ShippedPresetsStartWithTheSystemTheme) {
    const auto names = Theme::names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "system");
    EXPECT_NE(std::find(names.begin(), names.end(), "pearl"), names.end());
    EXPECT_EQ(text(Theme::presets()[0]), text(Theme::systemLight()));
    EXPECT_EQ(text(Theme::resolved("system", true)), text(MacDesign::systemDark()));
    EXPECT_EQ(Theme::resolved("pearl", true).id, "pearl");
    EXPECT_EQ(text(Theme::resolved("retired", false)), text(Theme::systemLight()));
}
