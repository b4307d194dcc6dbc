/*
 * Checks the limits and the JSON form of desktop news items and of full articles. Each DesktopNews
 * is built from an id, a title, a summary, a has-body flag and an optional expiry second. valid()
 * is then asked at a given Instant, and articleURL yields a link only for an item that has a body
 * and has not expired. The JSON tests round-trip through json::dump and json::parse. fromJson must
 * throw DecodeError on missing or mistyped keys and must ignore unknown ones. DesktopNewsArticle
 * adds a body and is checked against the id it was requested by.
 */
#include <gtest/gtest.h>

#include "WidgetCore/DesktopNews.h"
#include "WidgetCore/DesktopNewsArticle.h"
#include "WidgetCore/Json.h"

using namespace qv;

namespace {
const std::string persianLetter = "\xD8\xB3";  // one scalar, two bytes
// Builds n copies of s back to back. With persianLetter the result has n scalars but 2n bytes, so
// the length cases below show the limits count characters, not bytes.
std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}
}  // namespace

TEST(DesktopNews, ValidityOnBothSidesOfEveryLimit) {
    struct Case { const char* name; DesktopNews item; bool valid; };
    // Each case sits just inside or just outside one rule. The id must be a canonical positive
    // decimal that fits in 64 unsigned bits (18446744073709551615 is 2^64 − 1). The title may hold
    // at most 100 characters and the summary at most 240. None of the three may be empty.
    const Case cases[] = {
        {"plain", {"12", "t", "s", false, std::nullopt}, true},
        {"largest id", {"18446744073709551615", "t", "s", false, std::nullopt}, true},
        {"id 2^64", {"18446744073709551616", "t", "s", false, std::nullopt}, false},
        {"id with 21 digits", {"100000000000000000000", "t", "s", false, std::nullopt}, false},
        {"leading zero", {"012", "t", "s", false, std::nullopt}, false},
        {"zero", {"0", "t", "s", false, std::nullopt}, false},
        {"negative", {"-1", "t", "s", false, std::nullopt}, false},
        {"plus sign", {"+7", "t", "s", false, std::nullopt}, false},
        {"fraction", {"1.0", "t", "s", false, std::nullopt}, false},
        {"leading space", {" 12", "t", "s", false, std::nullopt}, false},
        {"Persian digits", {"\xDB\xB1\xDB\xB2", "t", "s", false, std::nullopt}, false},
        {"empty id", {"", "t", "s", false, std::nullopt}, false},
        {"title of 100", {"1", repeat(persianLetter, 100), "s", false, std::nullopt}, true},
        {"title of 101", {"1", repeat(persianLetter, 101), "s", false, std::nullopt}, false},
        {"empty title", {"1", "", "s", false, std::nullopt}, false},
        {"summary of 240", {"1", "t", repeat("a", 240), false, std::nullopt}, true},
        {"summary of 241", {"1", "t", repeat("a", 241), false, std::nullopt}, false},
        {"empty summary", {"1", "t", "", false, std::nullopt}, false},
    };
    // No case carries an expiry, so the Instant passed here cannot make any of them invalid;
    // streaming c.name labels whichever case fails.
    for (const auto& c : cases) EXPECT_EQ(c.item.valid(Instant{1000}), c.valid) << c.name;
}

TEST(DesktopNews, ExpiresAtItsVerySecond) {
    const DesktopNews item("5", "t", "s", true, 1000);
    // Expiry is exclusive: an item expiring at 1000 is valid half a second before and invalid at
    // exactly 1000, and articleURL uses the same cut-off.
    EXPECT_TRUE(item.valid(Instant{999.5}));
    EXPECT_FALSE(item.valid(Instant{1000}));
    EXPECT_TRUE(item.articleURL("site.test", Instant{999.5}));
    EXPECT_FALSE(item.articleURL("site.test", Instant{1000}));
    EXPECT_EQ(item.articleURL("site.test", Instant{0}), "https://site.test/desktop/news/5");
    // Without a body there is no article page, so no URL is produced even long before any expiry.
    EXPECT_FALSE(DesktopNews("5", "t", "s", false, std::nullopt).articleURL("site.test", Instant{0}));
}

TEST(DesktopNews, JsonIsStrictAndRoundTrips) {
    const DesktopNews item("7", "title", "summary", true, 1740000000);
    // Keys come out in a fixed order rather than alphabetically, so the dump can be compared byte
    // for byte.
    EXPECT_EQ(json::dump(item.toJson()),
              R"({"id":"7","title":"title","summary":"summary","has_body":true,"expires_at":1740000000})");
    EXPECT_EQ(DesktopNews::fromJson(json::parse(json::dump(item.toJson()))), item);
    const DesktopNews open("7", "t", "s", false, std::nullopt);
    // An absent expiry is left out of the output entirely instead of being written as null.
    EXPECT_EQ(json::dump(open.toJson()), R"({"id":"7","title":"t","summary":"s","has_body":false})");
    // Decoding accepts an explicit null expiry and ignores the unknown key x, giving an item equal
    // to open.
    EXPECT_EQ(DesktopNews::fromJson(json::parse(R"({"id":"7","title":"t","summary":"s","has_body":false,"expires_at":null,"x":1})")),
              open);
    // A missing id, a numeric id, an integer has_body, a missing has_body, a fractional expiry and
    // a quoted expiry must each be refused with DecodeError.
    for (const char* bad : {
             R"({"title":"t","summary":"s","has_body":false})",
             R"({"id":7,"title":"t","summary":"s","has_body":false})",
             R"({"id":"7","title":"t","summary":"s","has_body":1})",
             R"({"id":"7","title":"t","summary":"s"})",
             R"({"id":"7","title":"t","summary":"s","has_body":false,"expires_at":1.5})",
             R"({"id":"7","title":"t","summary":"s","has_body":false,"expires_at":"1"})",
         })
        EXPECT_THROW(DesktopNews::fromJson(json::parse(bad)), DecodeError) << bad;
}

TEST(DesktopNewsArticle, ValidForTheRequestedIdWithinLimits) {
    const DesktopNewsArticle article{"9", "t", "s", ""};
    // An article is valid only for the id it was fetched with, and an empty body is allowed.
    EXPECT_TRUE(article.valid("9"));
    EXPECT_FALSE(article.valid("10"));
    // The body limit is 20000 characters; in Persian letters that is 40000 bytes, so the count is
    // on characters.
    EXPECT_TRUE((DesktopNewsArticle{"9", "t", "s", repeat(persianLetter, 20000)}.valid("9")));
    EXPECT_FALSE((DesktopNewsArticle{"9", "t", "s", repeat(persianLetter, 20001)}.valid("9")));
    // The id follows the same rules as in DesktopNews: a leading zero fails even when the
    // requested id matches it exactly.
    EXPECT_FALSE((DesktopNewsArticle{"09", "t", "s", ""}.valid("09")));
    EXPECT_FALSE((DesktopNewsArticle{"9", "", "s", ""}.valid("9")));

    const DesktopNewsArticle full{"9", "t", "s", "body"};
    EXPECT_EQ(DesktopNewsArticle::fromJson(json::parse(json::dump(full.toJson()))), full);
    // Unlike expires_at on DesktopNews, body is required and may not be null.
    EXPECT_THROW(DesktopNewsArticle::fromJson(json::parse(R"({"id":"9","title":"t","summary":"s"})")), DecodeError);
    EXPECT_THROW(DesktopNewsArticle::fromJson(json::parse(R"({"id":"9","title":"t","summary":"s","body":null})")),
                 DecodeError);
}
