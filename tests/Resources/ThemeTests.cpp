/*
 * Checks the theme colours in mac-design.json and windows-parity.json: field presence and hex
 * format, layout tokens and id rules, WCAG contrast for text and accent, and how far apart the
 * rise and fall colours stay under simulated dichromacy. Each hex text is decoded to linear sRGB.
 * From there it goes either to relative luminance for contrast, or through an optional vision
 * matrix into CIELAB for a CIE76 distance. The readability test also prints a table of every
 * measured value for each theme.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ResourceSupport.h"

using nlohmann::json;
using qv::test::readJson;

namespace {

using Rgb = std::array<double, 3>;  // linear sRGB, 0...1

// Order matters: indices 3 to 10 are the colour fields that expectTheme checks as hex, and the
// first three are plain text.
const char* const kFields[] = {"id",   "name",   "nameEN", "background", "foreground", "accent",
                               "secondary", "card", "border", "positive", "negative"};

bool isHexColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    // Exactly '#' followed by six hex digits, so "#12" and "#FFFFFF00" both fail.
    return text.find_first_not_of("0123456789ABCDEFabcdef", 1) == std::string::npos;
}

Rgb linear(const std::string& hex) {
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        // sRGB decoding; channel 0x80 is 0.502, which becomes ((0.502 + 0.055) / 1.055)^2.4, about
        // 0.216.
        const double c = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
        out[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return out;
}

// Rec. 709 weights on linear channels give a relative luminance between 0 and 1.
double luminance(const Rgb& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

// WCAG 2 contrast ratio.
double contrast(const std::string& a, const std::string& b) {
    const double la = luminance(linear(a)), lb = luminance(linear(b));
    // The ratio runs from 1 to 21; white against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Full-severity dichromacy in linear RGB (Machado, Oliveira and Fernandes 2009).
enum Vision { normal, protan, deutan, tritan };
const char* const kVisionNames[] = {"normal", "protan", "deutan", "tritan"};

Rgb simulate(const Rgb& c, Vision vision) {
    static const double m[3][3][3] = {
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
    };
    // Normal vision passes through unchanged; otherwise vision - 1 picks the matrix, so the enum
    // order must match the order of the matrices.
    if (vision == normal) return c;
    const auto& k = m[vision - 1];
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        // Clamped because the matrices can push a channel outside 0 to 1.
        out[i] = std::clamp(k[i][0] * c[0] + k[i][1] * c[1] + k[i][2] * c[2], 0.0, 1.0);
    }
    return out;
}

std::array<double, 3> lab(const Rgb& c) {
    // Linear sRGB to XYZ, divided by the D65 white, so that white maps to L = 100 with a = b = 0.
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    // Cube root above (6/29)^3, and a linear segment below it that avoids the infinite slope at
    // zero.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIE76 colour difference of two colours as seen with the given vision.
double difference(const std::string& a, const std::string& b, Vision vision) {
    const auto la = lab(simulate(linear(a), vision)), lb = lab(simulate(linear(b), vision));
    // Euclidean distance in Lab; black against white is 100.
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

void expectTheme(const json& theme, const std::string& where) {
    ASSERT_TRUE(theme.is_object()) << where;
    for (const char* field : kFields) {
        // An ASSERT inside this helper returns only from expectTheme, so the calling test carries
        // on after it.
        ASSERT_TRUE(theme.contains(field) && theme[field].is_string()) << where << " " << field;
        EXPECT_FALSE(theme[field].get<std::string>().empty()) << where << " " << field;
    }
    // Skips id, name and nameEN.
    for (int i = 3; i < 11; ++i) {
        EXPECT_TRUE(isHexColour(theme[kFields[i]].get<std::string>())) << where << " " << kFields[i];
    }
}

std::vector<json> allThemes() {
    const auto mac = readJson("mac-design.json");
    // The system light and dark themes come first, and the printed labels for indices 0 and 1 rely
    // on that order.
    std::vector<json> themes{mac["systemLight"], mac["systemDark"]};
    const auto parity = readJson("windows-parity.json");
    for (const auto& t : parity["themes"]) themes.push_back(t);
    return themes;
}

}  // namespace

TEST(DesignFiles, MacDesignHasEveryLayoutTokenAndBothSystemThemes) {
    const auto mac = readJson("mac-design.json");
    ASSERT_TRUE(mac.is_object());
    ASSERT_TRUE(mac.contains("layout") && mac["layout"].is_object());
    const auto& layout = mac["layout"];
    for (const char* token : {"width", "header", "cardHeight", "gap", "footer", "inset", "compactWidth",
                              "compactHeader", "compactRow", "compactGap", "compactFooter", "compactInset"}) {
        // Every layout token must be a positive number.
        ASSERT_TRUE(layout.contains(token) && layout[token].is_number()) << token;
        EXPECT_GT(layout[token].get<double>(), 0) << token;
    }
    // Two standard cards and one compact row must keep a usable width.
    EXPECT_GT(layout["width"].get<double>() - 2 * layout["inset"].get<double>() - layout["gap"].get<double>(), 200);
    EXPECT_GT(layout["compactWidth"].get<double>() - 2 * layout["compactInset"].get<double>(), 200);

    expectTheme(mac["systemLight"], "systemLight");
    expectTheme(mac["systemDark"], "systemDark");
    EXPECT_EQ(mac["systemLight"]["id"], "system");
    EXPECT_EQ(mac["systemDark"]["id"], "system");
}

TEST(DesignFiles, PresetIdsCoverDefaultFallbackAndRenames) {
    const auto parity = readJson("windows-parity.json");
    ASSERT_TRUE(parity.is_object());
    ASSERT_TRUE(parity.contains("layout") && parity["layout"].is_object());
    ASSERT_TRUE(parity.contains("themes") && parity["themes"].is_array());
    ASSERT_FALSE(parity["themes"].empty());

    // The names the settings offer: the system theme first, then the file's themes.
    std::vector<std::string> names{readJson("mac-design.json")["systemLight"]["id"].get<std::string>()};
    // The list starts with the system theme's id, as the settings offer it.
    for (const auto& theme : parity["themes"]) {
        // value("id", "?") still labels a failure when the id itself is missing.
        expectTheme(theme, theme.value("id", "?"));
        names.push_back(theme["id"].get<std::string>());
    }
    // The set drops duplicates, so a smaller set means a repeated id.
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << "theme ids are unique";
    // Default, fallback and the targets of the retired ids; the retired ids themselves are gone.
    for (const char* id : {"system", "pearl", "aurora", "cobalt"}) EXPECT_TRUE(unique.count(id)) << id;
    // The retired ids must no longer appear.
    for (const char* id : {"sonoma", "ocean", "sand", "lavender"}) EXPECT_FALSE(unique.count(id)) << id;
}

TEST(DesignFiles, ThemesReadWellAndKeepRiseAndFallApart) {
    // The printed table is for reading only; nothing in it is asserted.
    std::printf("%-10s %-5s %8s %8s %8s %8s %8s %8s %8s | %s\n", "theme", "", "fg/bg", "fg/card", "sec/bg",
                "sec/card", "pos/card", "neg/card", "acc/bg", "rise/fall dE normal protan deutan tritan, L ratio");
    const auto themes = allThemes();
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const auto& t = themes[i];
        expectTheme(t, "theme");
        auto c = [&](const char* field) { return t[field].get<std::string>(); };
        const std::string label = i == 0 ? "light" : i == 1 ? "dark" : "";
        const double fgBg = contrast(c("foreground"), c("background"));
        const double fgCard = contrast(c("foreground"), c("card"));
        const double secBg = contrast(c("secondary"), c("background"));
        const double secCard = contrast(c("secondary"), c("card"));
        const double posCard = contrast(c("positive"), c("card"));
        const double negCard = contrast(c("negative"), c("card"));
        const double posBg = contrast(c("positive"), c("background"));
        const double negBg = contrast(c("negative"), c("background"));
        const double accBg = contrast(c("accent"), c("background"));
        double d[4];
        // d is indexed like the Vision enum: normal, protan, deutan, tritan.
        for (int v = 0; v < 4; ++v) d[v] = difference(c("positive"), c("negative"), static_cast<Vision>(v));
        // The contrast ratio between positive and negative serves as their lightness difference,
        // where 1.0 means equal luminance.
        const double lightness = contrast(c("positive"), c("negative"));
        std::printf("%-10s %-5s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f | %5.0f %5.0f %5.0f %5.0f  %.2f\n",
                    c("id").c_str(), label.c_str(), fgBg, fgCard, secBg, secCard, posCard, negCard, accBg, d[0], d[1],
                    d[2], d[3], lightness);

        const std::string id = c("id") + (label.empty() ? "" : " " + label);
        // WCAG AA for normal text: body and secondary text on both surfaces, price colours on cards.
        EXPECT_GE(fgBg, 4.5) << id;
        EXPECT_GE(fgCard, 4.5) << id;
        EXPECT_GE(secBg, 4.5) << id;
        EXPECT_GE(secCard, 4.5) << id;
        EXPECT_GE(posCard, 4.5) << id;
        EXPECT_GE(negCard, 4.5) << id;
        // The rise and fall colours must also read on the bare background, not only on cards.
        EXPECT_GE(posBg, 4.5) << id;
        EXPECT_GE(negBg, 4.5) << id;
        // Icons and the status dot: non-text contrast.
        EXPECT_GE(accBg, 3.0) << id;
        // Rise and fall stay far apart for each kind of colour blindness, and differ in lightness too.
        for (int v = 0; v < 4; ++v) EXPECT_GE(d[v], 40.0) << id << " " << kVisionNames[v];
        // A ratio of at least 1.3 means rise and fall still differ in lightness, not only in hue.
        EXPECT_GE(lightness, 1.3) << id;
    }
}
