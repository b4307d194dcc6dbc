/*
 * Tests the macOS widget design: loading and validating mac-design.json into MacDesignTokens, the
 * built-in fallback tokens, and the geometry MacDesign derives from them. The derived values are
 * window size by card count, card frames in each language, and screen placement. Load failures are
 * checked against written, damaged copies of the fixture in a per-process scratch folder. Each
 * failure must throw DesignError whose message quotes the file name and the offending token.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "WidgetCore/DesignFiles.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/MacDesign.h"

using namespace qv;

namespace {

// QUILLAVEN_FIXTURES is supplied to the build as the fixture root, and every loading test starts
// from the good file under it.
const std::filesystem::path kDesign = std::filesystem::path(QUILLAVEN_FIXTURES) / "design";

// Reads the fixture again on each call, so each test gets its own copy of the tokens.
MacDesignTokens sample() { return MacDesignTokens::load(kDesign / "mac-design.json"); }

// A scratch folder holding one file under the real design file's name.
struct ScratchDesign {
    // The process id in the name keeps parallel test processes from sharing a folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-design-" + std::to_string(::getpid()));
    ScratchDesign() { std::filesystem::create_directories(folder); }
    // remove_all also deletes every file written into the folder.
    ~ScratchDesign() { std::filesystem::remove_all(folder); }
    // Each write truncates and replaces the file and returns its full path, so a loop can reuse
    // the one name.
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }
};

}  // namespace

// Layout values are read by name through operator[], and theme fields are plain strings.
TEST(MacDesign, LoadsTheTokensAndBothSystemThemes) {
    auto tokens = sample();
    EXPECT_EQ(tokens["width"], 300);
    EXPECT_EQ(tokens["compactInset"], 12);
    EXPECT_EQ(tokens.systemLight.nameEN, "Light");
    EXPECT_EQ(tokens.systemDark.background, "#101010");
}

// Every case damages a fresh copy of the good JSON, writes it under the real name and expects
// DesignError. The message must quote "mac-design.json" and name the damaged key, or "mac-design"
// when the whole root is wrong.
TEST(MacDesign, MissingOrBrokenFileIsAClearError) {
    ScratchDesign scratch;
    const auto good = json::parse([] {
        std::ifstream in(kDesign / "mac-design.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    struct Case {
        const char* what;
        void (*damage)(json::Json&);
        const char* mentions;
    };
    const Case cases[] = {
        {"no layout", [](json::Json& j) { j.erase("layout"); }, "layout"},
        {"layout not an object", [](json::Json& j) { j["layout"] = json::Json::array(); }, "layout"},
        {"missing token", [](json::Json& j) { j["layout"].erase("compactGap"); }, "compactGap"},
        {"text token", [](json::Json& j) { j["layout"]["width"] = "300"; }, "width"},
        {"no dark theme", [](json::Json& j) { j.erase("systemDark"); }, "systemDark"},
        {"theme field missing", [](json::Json& j) { j["systemLight"].erase("border"); }, "border"},
        {"theme field not text", [](json::Json& j) { j["systemDark"]["accent"] = 5; }, "accent"},
        {"not an object", [](json::Json& j) { j = json::Json::array(); }, "mac-design"},
    };
    for (const auto& c : cases) {
        // The copy is essential here, because damage mutates in place and the next case must start
        // from the good tree.
        json::Json damaged = good;
        c.damage(damaged);
        auto path = scratch.write("mac-design.json", damaged.dump());
        try {
            MacDesignTokens::load(path);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const DesignError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"mac-design.json\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
    // A truncated text, a missing file and a folder given as the path are all reported as
    // DesignError, not as a library or filesystem exception.
    EXPECT_THROW(MacDesignTokens::load(scratch.write("mac-design.json", "{\"layout\":")), DesignError);
    EXPECT_THROW(MacDesignTokens::load(scratch.folder / "absent.json"), DesignError);
    EXPECT_THROW(MacDesignTokens::load(scratch.folder), DesignError);
}

// A size no window can have is a broken file: the message names the file, the token and the value.
TEST(MacDesign, SizesThatAreNotFiniteNegativeOrAbsurdAreABrokenFile) {
    ScratchDesign scratch;
    // Read as raw bytes so the splice below works on the exact text.
    const std::string good = [] {
        std::ifstream in(kDesign / "mac-design.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    struct Case {
        const char* token;
        const char* literal;  // as written in the file
        const char* shown;    // as the message gives it
        bool named = true;    // false: the JSON reader refuses the number itself, naming it
    };
    const Case cases[] = {
        {"width", "-1", "-1"},
        {"width", "1e9", "1e+09"},
        {"compactRow", "1e999", "1e999", false},
        {"header", "-0.5", "-0.5"},
        {"gap", "100000", "100000"},
    };
    for (const auto& c : cases) {
        json::Json damaged = json::parse(good);
        // The token is first set to a marker number and the literal is then spliced into the
        // dumped text. This way the file holds the number exactly as written, which dump cannot
        // produce for 1e999 and would reformat for others.
        damaged["layout"][c.token] = 424242;
        std::string text = damaged.dump();
        text.replace(text.find("424242"), 6, c.literal);
        try {
            MacDesignTokens::load(scratch.write("mac-design.json", text));
            ADD_FAILURE() << c.token << " = " << c.literal << ": loaded";
        } catch (const DesignError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"mac-design.json\""), std::string::npos) << message;
            // For 1e999 the number is refused while parsing, before any token is looked at, so
            // only the file and the literal are required.
            if (c.named) {
                EXPECT_NE(message.find(std::string("\"") + c.token + "\""), std::string::npos) << message;
            }
            EXPECT_NE(message.find(c.shown), std::string::npos) << message;
        }
    }
    // Zero and the largest plain size still load.
    json::Json edge = json::parse(good);
    // Zero and 4096 must pass, while 100000 and 1e9 above are refused, so the upper bound lies at
    // or above 4096 and below 100000.
    edge["layout"]["gap"] = 0;
    edge["layout"]["width"] = 4096;
    EXPECT_EQ(MacDesignTokens::load(scratch.write("mac-design.json", edge.dump()))["width"], 4096);
}

// Pads the good file with trailing spaces to the exact byte limit, which loads, and then to one
// byte more, which must fail with a "larger than" message.
TEST(MacDesign, ADesignFileIsReadOnlyUpToItsLimit) {
    ScratchDesign scratch;
    const std::string good = [] {
        std::ifstream in(kDesign / "mac-design.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_LT(good.size(), DesignFiles::byteLimit);
    // Valid JSON either way: only the size decides.
    const auto padded = [&](std::size_t size) { return good + std::string(size - good.size(), ' '); };
    EXPECT_EQ(MacDesignTokens::load(scratch.write("mac-design.json", padded(DesignFiles::byteLimit)))["width"], 300);
    try {
        MacDesignTokens::load(scratch.write("mac-design.json", padded(DesignFiles::byteLimit + 1)));
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const DesignError& e) {
        EXPECT_NE(std::string(e.what()).find("\"mac-design.json\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
    }
}

// Every built-in token must be positive. Its layout and both themes, serialised and read back
// through fromJson, must pass the same validation as a file.
TEST(MacDesign, BuiltInStandInHasEveryToken) {
    // Used only when the shipped file is broken, so that nothing crashes after start-up said so.
    const auto builtIn = MacDesignTokens::builtIn();
    for (const auto& name : MacDesignTokens::tokenNames()) EXPECT_GT(builtIn[name], 0) << name;
    EXPECT_EQ(builtIn.systemDark.id, "system");
    EXPECT_NO_THROW(MacDesignTokens::fromJson(json::parse(json::dump([&] {
        json::OrderedJson o;
        o["layout"] = builtIn.layout;
        o["systemLight"] = builtIn.systemLight.toJson();
        o["systemDark"] = builtIn.systemDark.toJson();
        return o;
    }()))));
}

// Uses the process-wide loaded tokens: no problem is recorded, and the two-argument size uses the
// same width as tokens()["width"].
TEST(MacDesign, TheShippedFilesLoadWithoutAProblem) {
    EXPECT_EQ(DesignFiles::problem(), std::nullopt);
    EXPECT_EQ(MacDesign::size(1, false).width, MacDesign::tokens()["width"]);
    EXPECT_EQ(MacDesign::systemDark().id, "system");
}

// Expectations: normal width 300, height 150 for one row and 90 more per row of two cards, capped
// at three rows (6 and 9 both give 330). Compact: width 280, height 100 plus 45 per card, capped
// at six (7 gives 325). Counts of 0 or -3 act as one card.
TEST(MacDesign, Size) {
    const auto t = sample();
    struct Case {
        int count;
        bool compact;
        WidgetSize expected;
    };
    const Case cases[] = {
        {0, false, {300, 150}}, {1, false, {300, 150}}, {2, false, {300, 150}}, {3, false, {300, 240}},
        {5, false, {300, 330}}, {6, false, {300, 330}}, {9, false, {300, 330}}, {-3, true, {280, 100}},
        {1, true, {280, 100}},  {2, true, {280, 145}},  {6, true, {280, 325}},  {7, true, {280, 325}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MacDesign::size(t, c.count, c.compact), c.expected) << c.count << (c.compact ? " compact" : "");
}

// Normal frames use a 15-point inset, two 130-wide columns 10 apart (x 15 and 155), 80-high rows
// every 90 points from y 40. Persian puts card 0 in the right column. A last card alone on its row
// is centred at (300 - 130) / 2 = 85. Compact cards span 280 - 2 * 12 = 256 at x 12, 40 high,
// every 45 points from y 30.
TEST(MacDesign, CardFrames) {
    const auto t = sample();
    struct Case {
        int index, count;
        bool compact;
        Language language;
        CardBounds expected;
    };
    const Case cases[] = {
        {0, 1, false, Language::english, {15, 40, 270, 80}},  // full inner width
        {0, 1, false, Language::persian, {15, 40, 270, 80}},
        {0, 4, false, Language::english, {15, 40, 130, 80}},
        {1, 4, false, Language::english, {155, 40, 130, 80}},
        {3, 4, false, Language::english, {155, 130, 130, 80}},
        {0, 4, false, Language::persian, {155, 40, 130, 80}},  // first card on the right
        {1, 4, false, Language::persian, {15, 40, 130, 80}},
        {2, 3, false, Language::english, {85, 130, 130, 80}},  // alone on its row: centred
        {2, 3, false, Language::persian, {85, 130, 130, 80}},
        {4, 5, false, Language::english, {85, 220, 130, 80}},
        {2, 5, false, Language::persian, {155, 130, 130, 80}},
        {0, 6, true, Language::english, {12, 30, 256, 40}},
        {2, 6, true, Language::persian, {12, 120, 256, 40}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MacDesign::card(t, c.index, c.count, c.compact, c.language), c.expected)
            << c.index << "/" << c.count << " " << c.language.code() << (c.compact ? " compact" : "");
}

// Screen rectangles are y-up. The default origin is 20 points in from the top-right corner: 1440 -
// 300 - 20 = 1120 and 900 - 200 - 20 = 680.
TEST(MacDesign, PlacementIsYUpOnTheScreenHoldingMostOfTheWidget) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<CardBounds> screens = {{0, 0, 1440, 900}, {1440, -180, 1920, 1080}};
    const WidgetSize size{300, 200};
    struct Case {
        const char* what;
        std::optional<CardBounds> saved;
        WidgetSize size;
        bool docked, bottom;
        CardBounds expected;
    };
    // The screen is chosen by overlap. At x 1400 the widget covers 40 points of the first screen
    // and 260 of the second, so it is clamped to x 1440. At 1290 the overlap is 150 each, so the
    // first screen wins and x clamps to 1440 - 300 = 1140. Docked on the second screen gives x
    // 1440 + 1920 - 300 - 20 = 3040, and y -180 + 20 = -160 at the bottom. The saved width and
    // height are never used, and a NaN or infinite origin counts as no saved frame.
    const Case cases[] = {
        {"no saved frame", std::nullopt, size, false, false, {1120, 680, 300, 200}},
        {"NaN origin", CardBounds{nan, 100, 10, 10}, size, false, false, {1120, 680, 300, 200}},
        {"infinite origin", CardBounds{100, INFINITY, 10, 10}, size, false, false, {1120, 680, 300, 200}},
        {"saved on the first", CardBounds{100, 50, 1, 1}, size, false, false, {100, 50, 300, 200}},
        {"mostly on the second, clamped onto it", CardBounds{1400, 100, 0, 0}, size, false, false,
         {1440, 100, 300, 200}},
        {"tie keeps the earlier screen", CardBounds{1290, 100, 0, 0}, size, false, false, {1140, 100, 300, 200}},
        {"off every screen", CardBounds{-5000, -5000, 0, 0}, size, false, false, {0, 0, 300, 200}},
        {"docked top right", CardBounds{100, 50, 0, 0}, size, true, false, {1120, 680, 300, 200}},
        {"docked bottom right", std::nullopt, size, true, true, {1120, 20, 300, 200}},
        {"docked bottom on the second", CardBounds{2000, 300, 0, 0}, size, true, true, {3040, -160, 300, 200}},
        {"docked top on the second", CardBounds{2000, 300, 0, 0}, size, true, false, {3040, 680, 300, 200}},
        {"taller than the screen", std::nullopt, {300, 1000}, false, false, {1120, 0, 300, 1000}},
        {"wider than the screen", CardBounds{300, 10, 0, 0}, {1500, 100}, false, false, {0, 10, 1500, 100}},
    };
    for (const auto& c : cases) {
        auto placed = MacDesign::placement(c.saved, screens, c.size, c.docked, c.bottom);
        ASSERT_TRUE(placed) << c.what;
        EXPECT_EQ(*placed, c.expected) << c.what;
    }
    // With no screens there is nowhere to place the widget, so the result is empty.
    EXPECT_EQ(MacDesign::placement(std::nullopt, {}, size, false, false), std::nullopt);
}
