/*
 * Tests NewsQueue: ingest replaces the pending list with the first item of each id not yet seen
 * and not expired. next then returns pending items in order, skips ones that expired meanwhile and
 * records shown ids in the seen list. The seen list is capped at 500 and is the only part toJson
 * writes, and fromJson refuses any other shape.
 */
#include <gtest/gtest.h>

#include "WidgetCore/Json.h"
#include "WidgetCore/NewsQueue.h"

using namespace qv;

namespace {
DesktopNews item(const std::string& id, const std::string& title = "t",
                 std::optional<std::int64_t> expires = std::nullopt) {
    // expires is given in the same seconds as Instant, so item("8", "E", 1000) already expires at
    // t0.
    return DesktopNews(id, title, "s", false, expires);
}
const Instant t0{1000};
}  // namespace

// "6" is already seen and the second "5" is a duplicate. "0" and "8" are not queued either, "8"
// because it expires at t0. So only "A" is pending, and showing it appends "5" after "6".
TEST(NewsQueue, IngestTakesFirstOfEachUnseenValidId) {
    NewsQueue q = NewsQueue::fromJson(json::parse(R"({"seen":["6"]})"));
    q.ingest({item("5", "A"), item("5", "B"), item("6", "C"), item("0", "D"), item("8", "E", 1000)}, t0);
    auto first = q.next(t0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, "A");
    EXPECT_FALSE(q.next(t0));
    EXPECT_EQ(q.seen(), (std::vector<std::string>{"6", "5"}));
}

// The second ingest discards "1" and "2" unseen, so only "3" is returned.
TEST(NewsQueue, SecondIngestReplacesTheFirst) {
    NewsQueue q;
    q.ingest({item("1"), item("2")}, t0);
    q.ingest({item("3")}, t0);
    EXPECT_EQ(q.next(t0)->id, "3");
    EXPECT_FALSE(q.hasPending());
}

// Item "1" expires at 1010, so next at that instant skips it and records only "2" as seen.
TEST(NewsQueue, NextDropsItemsThatExpiredWhileWaiting) {
    NewsQueue q;
    q.ingest({item("1", "t", 1010), item("2")}, t0);
    EXPECT_EQ(q.next(Instant{1010})->id, "2");
    EXPECT_EQ(q.seen(), std::vector<std::string>{"2"});
}

// The 501st seen id pushes out the oldest, "1", so the list runs from "2" to "501".
TEST(NewsQueue, SeenKeepsTheLast500) {
    json::Json seen = json::Json::array();
    for (int i = 1; i <= 500; ++i) seen.push_back(std::to_string(i));
    NewsQueue q = NewsQueue::fromJson(json::Json{{"seen", seen}});
    EXPECT_EQ(q.seen().size(), 500u);
    q.ingest({item("501")}, t0);
    q.next(t0);
    ASSERT_EQ(q.seen().size(), 500u);
    EXPECT_EQ(q.seen().front(), "2");
    EXPECT_EQ(q.seen().back(), "501");
}

// Pending items are not written out, so a decoded queue has none. A missing, null, non-array or
// non-string seen list throws DecodeError.
TEST(NewsQueue, CodedFormHoldsOnlySeen) {
    NewsQueue q;
    q.ingest({item("1"), item("2")}, t0);
    q.next(t0);
    EXPECT_EQ(json::dump(q.toJson()), R"({"seen":["1"]})");
    NewsQueue back = NewsQueue::fromJson(json::parse(json::dump(q.toJson())));
    EXPECT_EQ(back.seen(), q.seen());
    EXPECT_FALSE(back.hasPending());
    EXPECT_TRUE(NewsQueue::fromJson(json::parse(R"({"seen":[]})")).seen().empty());
    for (const char* bad : {"{}", R"({"seen":null})", R"({"seen":"1"})", R"({"seen":[1]})", "[]"})
        EXPECT_THROW(NewsQueue::fromJson(json::parse(bad)), DecodeError) << bad;
}
