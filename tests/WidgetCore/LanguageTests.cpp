/*
 * Checks that Language::fromCode makes only the exact code "fa" Persian, with right-to-left layout
 * and Persian digits tied to that same flag, and that every other code reads back as "en".
 */
#include <gtest/gtest.h>

#include "WidgetCore/Language.h"

namespace qv {

TEST(Language, OnlyFaIsPersianAndTheCodeRoundTrips) {
    struct Case {
        std::string_view code;
        bool persian;
        std::string_view back;
    };
    // The match is exact and case-sensitive, so "", "FA", "fa " with its trailing space and an
    // unknown "de" all fall back to English.
    for (const Case& c : {Case{"fa", true, "fa"}, Case{"en", false, "en"}, Case{"", false, "en"},
                          Case{"FA", false, "en"}, Case{"fa ", false, "en"}, Case{"de", false, "en"}}) {
        const Language language = Language::fromCode(c.code);
        EXPECT_EQ(language.isPersian(), c.persian) << c.code;
        EXPECT_EQ(language.rightToLeft(), c.persian) << c.code;
        EXPECT_EQ(language.persianDigits(), c.persian) << c.code;
        EXPECT_EQ(language.code(), c.back) << c.code;
    }
    // A default Language equals Language::persian, and for English pick returns its second
    // argument.
    EXPECT_EQ(Language(), Language::persian);
    EXPECT_EQ(std::string_view(Language(Language::english).pick<std::string_view>("الف", "a")), "a");
}

}  // namespace qv
