/*
 * Tests the shared building blocks. These are Instant conversion between Unix seconds and a
 * reference epoch, ISO 8601 parsing and formatting, and the strict JSON readers and writer with
 * their nesting limit. They also cover UTF-8 helpers that count scalars and user-perceived
 * characters, trim and normalise. Most tests are case tables run in a loop, with each failure
 * labelled by its input. Parsed JSON flows into typed readers that throw DecodeError on any
 * mismatch. The same error type also reports malformed text, excessive depth and non-finite
 * numbers on output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/JsonLimits.h"
#include "WidgetCore/Utf8.h"

using namespace qv;

TEST(Instant, ReferenceDatesAgree) {
    // fromReference(0) lands on Unix second 978307200, and sinceReference subtracts the same
    // offset, so 978307201.5 gives 1.5.
    EXPECT_DOUBLE_EQ(Instant::fromReference(0).unix(), 978307200.0);
    EXPECT_DOUBLE_EQ(Instant::fromUnix(978307201.5).sinceReference(), 1.5);
}

TEST(Iso8601, ParsesInternetDateTimes) {
    struct Case { const char* text; bool fractional; std::optional<double> unix; };
    // With the fractional flag, a fraction is mandatory; without it, a fraction is forbidden.
    // Offsets need a colon, and both the T separator and a zone are required. Invalid calendar
    // days, hour 24 and trailing space are all refused. The +03:30 and −03:30 cases name the same
    // instant as 20:30Z.
    const Case cases[] = {
        {"2025-03-20T20:30:00Z", false, 1742502600.0},
        {"2025-03-20T20:30:00.250Z", true, 1742502600.25},
        {"2025-03-21T00:00:00+03:30", false, 1742502600.0},
        {"2025-03-20T17:00:00-03:30", false, 1742502600.0},
        {"2025-03-20T20:30:00.250Z", false, std::nullopt},  // fraction needs the fractional form
        {"2025-03-20T20:30:00Z", true, std::nullopt},       // and the fractional form needs one
        {"2025-03-20T20:30:00", false, std::nullopt},       // no zone
        {"2025-03-20 20:30:00Z", false, std::nullopt},
        {"2025-02-29T00:00:00Z", false, std::nullopt},
        {"2024-02-29T00:00:00Z", false, 1709164800.0},
        {"2025-03-20T24:00:00Z", false, std::nullopt},
        {"2025-03-20T20:30:00+0330", false, std::nullopt},
        {"2025-03-20T20:30:00Z ", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = iso8601::parse(c.text, c.fractional);
        ASSERT_EQ(got.has_value(), c.unix.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(got->unix(), *c.unix) << c.text;
        }
    }
    // parseEither accepts both forms, so callers need not know in advance whether a fraction is
    // present.
    EXPECT_TRUE(iso8601::parseEither("2025-03-20T20:30:00.5Z"));
    EXPECT_TRUE(iso8601::parseEither("2025-03-20T20:30:00Z"));
}

TEST(Iso8601, FormatsRoundTrip) {
    EXPECT_EQ(iso8601::format(Instant{1742502600.25}, true), "2025-03-20T20:30:00.250Z");
    // Milliseconds are rounded, not truncated: .9996 carries into the next second and prints as
    // 20:30:01.000.
    EXPECT_EQ(iso8601::format(Instant{1742502600.9996}, true), "2025-03-20T20:30:01.000Z");
    // A negative second lies before the Unix epoch and still formats, borrowing into the previous
    // day and year.
    EXPECT_EQ(iso8601::format(Instant{-1}, false), "1969-12-31T23:59:59Z");
    // format with its default flag must write text that the non-fractional parse reads back to the
    // same whole second.
    for (double t : {0.0, 978307200.0, 1742502600.0, 4102444800.0})
        EXPECT_EQ(iso8601::parse(iso8601::format(Instant{t}), false)->unix(), t);
}

TEST(Json, StrictReadersRefuseWrongTypes) {
    auto o = json::parse(R"({"s":"x","n":1.5,"i":3,"f":3.0,"b":true,"z":null,"big":18446744073709551615})");
    EXPECT_EQ(json::requireString(o, "s"), "x");
    EXPECT_EQ(json::optionalString(o, "z"), std::nullopt);
    EXPECT_EQ(json::optionalString(o, "missing"), std::nullopt);
    EXPECT_THROW(json::requireString(o, "n"), DecodeError);
    EXPECT_THROW(json::requireDouble(o, "b"), DecodeError);  // a Boolean is not a number
    EXPECT_EQ(json::requireInt(o, "i"), 3);
    EXPECT_THROW(json::requireInt(o, "f"), DecodeError);     // a whole float is not an integer...
    EXPECT_EQ(json::requireInt(o, "f", json::WholeFloat::accept), 3);  // ...unless asked for
    EXPECT_THROW(json::requireInt(o, "n", json::WholeFloat::accept), DecodeError);
    // big is 2^64 − 1, too large for requireInt, so it is refused rather than wrapped.
    EXPECT_THROW(json::requireInt(o, "big"), DecodeError);
    EXPECT_THROW(json::requireBool(o, "i"), DecodeError);
    // The lenient readers return nullopt on a wrong type instead of throwing, and lenientDouble
    // accepts an integer as a number.
    EXPECT_EQ(json::lenientBool(o, "i"), std::nullopt);
    EXPECT_EQ(json::lenientDouble(o, "i"), 3.0);
    // Truncated text and a byte that cannot occur in UTF-8 inside a string are both DecodeError.
    EXPECT_THROW(json::parse("{\"a\":"), DecodeError);
    EXPECT_THROW(json::parse("\"\xff\""), DecodeError);
}

TEST(Json, NestingPastTheDepthLimitIsRefused) {
    // Builds depth copies of open, then inner, then depth copies of close.
    auto nested = [](int depth, const std::string& open, const std::string& inner, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += inner;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    struct Case { const char* name; std::string text; bool accepted; };
    // Exactly maxDepth levels of arrays pass, and one more fails. The object case wraps an inner
    // {} maxDepth times, reaching maxDepth + 1. Brackets inside a string, even after an escaped
    // quote, are not counted. Unclosed text must fail on depth before its truncation is noticed.
    const Case cases[] = {
        {"arrays at the limit", nested(json::maxDepth, "[", "1", "]"), true},
        {"arrays one past the limit", nested(json::maxDepth + 1, "[", "1", "]"), false},
        {"objects one past the limit", nested(json::maxDepth, "{\"a\":", "{}", "}"), false},
        {"brackets inside strings do not count",
         "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", true},
        {"unclosed brackets past the limit", std::string(json::maxDepth + 1, '['), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_NO_THROW(json::parse(c.text));
        } else {
            // A rejection must come from the depth check, shown by the words levels deep in the
            // message, not from some other parse error.
            try {
                json::parse(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const DecodeError& e) {
                EXPECT_NE(std::string(e.what()).find("levels deep"), std::string::npos) << e.what();
            }
        }
    }
}

TEST(Json, DumpRefusesNonFiniteNumbers) {
    // A NaN nested inside an array still makes dump throw, so no invalid number text is ever
    // written.
    json::Json v = {{"a", 1}, {"b", {1.0, std::nan("")}}};
    EXPECT_THROW(json::dump(v), DecodeError);
    // OrderedJson keeps insertion order, so z is written before a.
    json::OrderedJson o;
    o["z"] = 1;
    o["a"] = "x";
    EXPECT_EQ(json::dump(o), R"({"z":1,"a":"x"})");
}

TEST(Utf8, LimitsAreCheckedOnUserPerceivedCharacters) {
    struct Case { std::string text; std::size_t limit; bool fits; };
    const std::string accented = "e\xCC\x81";
    std::string oneCluster = "e";
    for (int i = 0; i < 1000; ++i) oneCluster += "\xCC\x81";  // one character of 2001 bytes
    // fitsGraphemes counts user-perceived characters. A combining accent joins its base, one base
    // carrying a thousand marks is still a single character, and the two-scalar flag sequence
    // counts once. A million-byte input against 140 and a limit of SIZE_MAX must also give the
    // right answer.
    const Case cases[] = {
        {"", 0, true},
        {"a", 0, false},
        {"abc", 3, true},
        {"abcd", 3, false},
        {accented + accented, 2, true},
        {accented + accented + "x", 2, false},
        {oneCluster, 1, true},
        {oneCluster + oneCluster, 1, false},
        {std::string(1000000, 'a'), 140, false},
        {"\xF0\x9F\x87\xAE\xF0\x9F\x87\xB7", 1, true},
        {"abc", SIZE_MAX, true},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8::fitsGraphemes(c.text, c.limit), c.fits) << c.text.substr(0, 20);

    // isBlank must agree with trim leaving nothing. ASCII and non-ASCII white space are blank,
    // while a zero-width non-joiner and a truncated sequence are not.
    const std::pair<std::string, bool> blanks[] = {
        {"", true}, {" \t\n\r", true}, {"\xE2\x80\x83\xC2\xA0", true}, {" a ", false},
        {"\xE2\x80\x8C", false},  // a zero-width non-joiner is not white space
        {"\xC3", false},
    };
    for (const auto& [text, blank] : blanks) {
        EXPECT_EQ(utf8::isBlank(text), blank) << text;
        EXPECT_EQ(utf8::isBlank(text), utf8::trim(text).empty()) << text;
    }
}

TEST(Utf8, CountsScalarsAndGraphemes) {
    struct Case { const char* text; size_t scalars; size_t graphemes; };
    // Persian letters count one scalar and one character each; joined or combining sequences count
    // several scalars but one character.
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {"سلام", 4, 4},
        {"e\xCC\x81", 2, 1},                                      // e + combining acute
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 3, 1},   // man ZWJ woman
        {"\xF0\x9F\x87\xAE\xF0\x9F\x87\xB7", 2, 1},               // flag of Iran
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::scalarCount(c.text), c.scalars) << c.text;
        EXPECT_EQ(utf8::graphemeCount(c.text), c.graphemes) << c.text;
    }
    EXPECT_FALSE(utf8::valid("\xC3"));
    EXPECT_EQ(utf8::prefixGraphemes("e\xCC\x81x", 1), "e\xCC\x81");
    EXPECT_EQ(utf8::graphemeCount("a\xC3z"), 3u);  // a broken sequence counts as one character
    EXPECT_EQ(utf8::trim("\xE2\x80\x83 a b\n"), "a b");
    // With false, trim strips the spaces but keeps the trailing line break.
    EXPECT_EQ(utf8::trim(" a\n", false), "a\n");
    // nfc composes e plus a combining acute into a single precomposed scalar.
    EXPECT_EQ(utf8::nfc("e\xCC\x81"), "\xC3\xA9");
}
