/*
 * Tests WatchlistOrder::moving, which returns a copy with the entry at from taken out and put back
 * at index to. For example, moving 0 to 2 turns a,b,c into b,c,a. Equal indices, out-of-range or
 * negative indices, and an empty list leave the list unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "WidgetCore/WatchlistOrder.h"

using namespace qv;
using List = std::vector<std::string>;

TEST(WatchlistOrder, MovesOneEntry) {
    const List list{"a", "b", "c"};
    struct Case { std::ptrdiff_t from, to; List result; };
    const Case cases[] = {
        {0, 2, {"b", "c", "a"}},
        {2, 0, {"c", "a", "b"}},
        {1, 2, {"a", "c", "b"}},
        {1, 1, list},
        {3, 0, list},
        {0, 3, list},
        {-1, 0, list},
        {0, -1, list},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WatchlistOrder::moving(list, c.from, c.to), c.result) << c.from << " -> " << c.to;
    EXPECT_TRUE(WatchlistOrder::moving(List{}, 0, 0).empty());
}
