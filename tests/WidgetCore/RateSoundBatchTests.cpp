/*
 * Checks RateSoundBatch, which gathers asset ids recorded at given instants and whose take returns
 * how many distinct ids are due for one chime. Per the cases, the first record schedules the chime
 * 0.25 s later and later records keep that time; a record during the pause after a chime is due
 * 1.2 s after that chime, and clear drops both pending ids and the pause.
 */
#include <gtest/gtest.h>

#include "WidgetCore/RateSoundBatch.h"

using namespace qv;

namespace {
// All times below are offsets in seconds from this fixed instant.
const Instant t0 = Instant::fromUnix(1742500000);
}

TEST(RateSoundBatch, GathersChangesIntoOneChime) {
    struct Record { double at; std::vector<std::string> ids; };
    struct Case { const char* name; std::vector<Record> records; double takeAt; int chime; };
    const std::vector<Case> cases = {
        {"nothing recorded", {}, 1, 0},
        {"empty record", {{0, {}}}, 1, 0},
        {"two ids", {{0, {"usd-irt"}}, {0.1, {"eur-irt"}}}, 0.25, 2},
        {"same id twice", {{0, {"usd-irt"}}, {0.1, {"usd-irt"}}}, 0.25, 1},
        {"still gathering", {{0, {"usd-irt"}}}, 0.2, 0},
        {"later records keep the first due", {{0, {"usd-irt"}}, {0.2, {"eur-irt"}}}, 0.25, 2},
    };
    for (const auto& c : cases) {
        RateSoundBatch batch;
        for (const auto& r : c.records) batch.record(r.ids, t0 + r.at);
        EXPECT_EQ(batch.take(t0 + c.takeAt), c.chime) << c.name;
        if (c.chime != 0) {
            EXPECT_TRUE(batch.assets.empty()) << c.name;
        }
    }
}

TEST(RateSoundBatch, PausesAfterAChime) {
    RateSoundBatch batch;
    batch.record({"usd-irt"}, t0);
    ASSERT_EQ(batch.take(t0 + 0.3), 1);
    batch.record({"eur-irt"}, t0 + 0.8);  // 0.5 s after the chime
    EXPECT_EQ(batch.due, t0 + 0.3 + 1.2);
    EXPECT_EQ(batch.take(t0 + 1.4), 0);
    EXPECT_EQ(batch.take(t0 + 1.5), 1);

    batch.record({"gold-18k"}, t0 + 1.6);
    batch.clear();
    EXPECT_EQ(batch.take(t0 + 5), 0);
    batch.record({"gold-18k"}, t0 + 1.6);  // the pause is forgotten too
    EXPECT_EQ(batch.due, t0 + 1.6 + 0.25);
}
