/*
 * Tests RetryDelay::seconds, which turns an optional Retry-After value into a wait measured from
 * now. The value is either a number of seconds or an HTTP date, the result is clamped to the range
 * 0 to 3600, and anything unreadable gives 0.
 */
#include <gtest/gtest.h>

#include "WidgetCore/Iso8601.h"
#include "WidgetCore/RetryDelay.h"

using namespace qv;

TEST(RetryDelay, ReadsSecondsAndHttpDates) {
    const Instant now = *iso8601::parse("2025-03-01T08:30:00Z", false);
    struct Case { std::optional<std::string_view> value; double seconds; };
    // Numbers may be fractional or in exponent, hex or plus-signed form, but negatives and
    // non-finite values give 0. 3600.5 and 7200 clamp to 3600. Only the exact "GMT" date form is
    // read: 08:31:30 GMT against now at 08:30:00 gives 90, and a past date gives 0.
    const Case cases[] = {
        {std::nullopt, 0},
        {"120", 120},
        {"  120\t", 120},
        {"\xE2\x80\x83" "120\xC2\xA0", 120},  // em space and no-break space are blanks too
        {"1.5", 1.5},
        {"1e3", 1000},
        {"0x10", 16},
        {"+7", 7},
        {"-5", 0},
        {"3600", 3600},
        {"3600.5", 3600},
        {"7200", 3600},
        {"inf", 0},
        {"nan", 0},
        {"120\n", 0},      // line breaks are not blanks
        {"\n120", 0},
        {"12 0", 0},
        {"soon", 0},
        {"", 0},
        {"Sat, 01 Mar 2025 08:31:30 GMT", 90},
        {"Sat, 01 Mar 2025 10:30:00 GMT", 3600},
        {"Sat, 01 Mar 2025 08:29:00 GMT", 0},
        {"Sat, 01 Mar 2025 08:31:30 GMT ", 0},
        {"Sat, 01 Mar 2025 08:31:30 UTC", 0},
        {"2025-03-01T08:31:30Z", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RetryDelay::seconds(c.value, now), c.seconds) << (c.value ? *c.value : "(none)");
}
