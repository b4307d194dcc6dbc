/*
 * Tests NativeWidgetLinks. The calendar link carries the day as it falls in Tehran, and the rate
 * and note links carry percent-encoded ids. percentEncode and percentDecode round-trip every byte,
 * and percentDecode returns nothing for a malformed escape.
 */
#include <gtest/gtest.h>

#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "WidgetCore/Dates.h"

using namespace qv;

TEST(NativeWidgetLinks, TheThreeLinksCarryTehranDaysAndIds) {
    // 00:30 on 21 March 2025 in Tehran (UTC+3:30) is still 20 March in UTC.
    const Instant lateNight = Instant::fromUnix(1742502600);  // 2025-03-20T21:00:00Z
    // Tehran's UTC offset of 3:30 moves this instant into the next day, and that day is the one in
    // the link.
    EXPECT_EQ(NativeWidgetLinks::calendar(lateNight), "quillaven://calendar?date=2025-03-21");
    EXPECT_EQ(NativeWidgetLinks::rate("gold-18k"), "quillaven://history?id=gold-18k");
    EXPECT_EQ(NativeWidgetLinks::rate("usd-irt"), "quillaven://history?id=usd-irt");
    EXPECT_EQ(NativeWidgetLinks::note("6F1C2A"), "quillaven://note?id=6F1C2A");
}

TEST(NativeWidgetLinks, QueryValuesAreEncodedAndComeBackWhole) {
    struct Case {
        const char* value;
        const char* encoded;
    };
    // Letters, digits and - . _ ~ stay as they are; every other byte, including each UTF-8 byte of
    // non-Latin text, becomes %XX in upper-case hex; empty stays empty.
    const Case cases[] = {
        {"usd-irt", "usd-irt"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"50% off/now?", "50%25%20off%2Fnow%3F"},
        {"a.b_c~d", "a.b_c~d"},
        {"#frag", "%23frag"},
        {"تهران", "%D8%AA%D9%87%D8%B1%D8%A7%D9%86"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NativeWidgetLinks::percentEncode(c.value), c.encoded) << c.value;
        EXPECT_EQ(NativeWidgetLinks::percentDecode(c.encoded), std::string(c.value)) << c.value;
        // The note link embeds the same encoding, so ids with & or = cannot break the query.
        EXPECT_EQ(NativeWidgetLinks::note(c.value), std::string("quillaven://note?id=") + c.encoded);
    }
    // Every byte survives the round trip.
    std::string all;
    // All 256 byte values, NUL included, go through one round trip.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(NativeWidgetLinks::percentDecode(NativeWidgetLinks::percentEncode(all)), all);
    // A lone %, a single hex digit or non-hex digits after % make decoding fail as a whole.
    for (const char* broken : {"%", "%2", "%G0", "ab%zz"}) EXPECT_FALSE(NativeWidgetLinks::percentDecode(broken)) << broken;
    // Lower- and upper-case hex both decode.
    EXPECT_EQ(NativeWidgetLinks::percentDecode("%2b%2B"), std::string("++"));
}
