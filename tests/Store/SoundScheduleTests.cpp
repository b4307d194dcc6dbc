// The chimes' floors: what a prayer chime and a news chime hold back, and for how long.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "Support/Fakes/FakeSounds.h"
#include "Taldorix/Store/SoundSchedule.h"

namespace qv {
namespace {

// Drives a SoundSchedule against a fake player and checks which chimes play and when. Each
// FloorCase is a timeline of actions keyed by hundredths of a second. The parameterised test
// replays it tick by tick, calling ring after each moment's action, and tags each new player log
// entry with its tick. The expected timelines show the rules: a rate gathering rings 0.25 s after
// its first move, a prayer holds the floor 3 s and a news chime 2 s. newsMissing removes the news
// file from the fake player, and newsFailsToStart makes it fail to start. Two plain tests cover
// dropped or stopped moves and a schedule with no player.
struct FloorCase {
    const char* name;
    std::map<int, std::string> actions;  // at hundredths of a second: "prayer", "news", "move a b"
    std::vector<std::string> expected;   // "<hundredths> <log entry>"
    bool newsMissing = false;
    bool newsFailsToStart = false;
};

void PrintTo(const FloorCase& c, std::ostream* os) { *os << c.name; }

class SoundFloorTest : public ::testing::TestWithParam<FloorCase> {};

// Ticks every hundredth of a second for 6 s; the actions of a moment come before its tick.
TEST_P(SoundFloorTest, RingsWhenTheFloorIsFree) {
    const auto& c = GetParam();
    FakeSoundPlayer player;
    if (c.newsMissing) player.missing = {"news_chime.wav"};
    SoundSchedule sounds(&player, [](std::string_view name) { return std::filesystem::path("/sounds") / name; });
    // The sound is fetched from the fake player after construction and set to fail at start, so
    // the file exists but does not play.
    if (c.newsFailsToStart) player.sound("news_chime.wav")->startSucceeds = false;

    const Instant base = Instant::fromUnix(1000);
    std::vector<std::string> heard;
    // k runs 0..600, so 601 ticks span 0 to 6 s; for example, k = 125 is base + 1.25 s.
    for (int k = 0; k <= 600; ++k) {
        const Instant at = base + k / 100.0;
        // The log size before this moment's action, so only entries produced at tick k are tagged
        // with k.
        const std::size_t before = player.log.size();
        if (auto action = c.actions.find(k); action != c.actions.end()) {
            if (action->second == "prayer")
                sounds.playPrayer(at);
            else if (action->second == "news")
                sounds.playNews(at);
            else {
                std::vector<std::string> ids;
                // Skips the five-character "move " prefix, so "move a b" gathers ids a and b in
                // one call.
                std::istringstream words(action->second.substr(5));
                for (std::string id; words >> id;) ids.push_back(id);
                sounds.gather(ids, at);
            }
        }
        // ring runs on every tick, including right after an action at that tick, so a chime due at
        // k is logged at k.
        sounds.ring(at);
        for (std::size_t i = before; i < player.log.size(); ++i)
            heard.push_back(std::to_string(k) + " " + player.log[i]);
    }
    EXPECT_EQ(heard, c.expected);
}

// In twoMovesRingOnce, a at 100 and b at 110 join one gathering, which rings the batch chime at
// 125, 0.25 s after the first move. In thePrayerCutsTheNewsAndKeepsPlaying, the second prayer at
// 200 logs nothing, so a prayer already playing is not restarted.
INSTANTIATE_TEST_SUITE_P(
    Timelines, SoundFloorTest,
    ::testing::Values(
        FloorCase{"moveRingsAfterItsGathering", {{100, "move a"}}, {"125 play rate_chime.wav"}},
        FloorCase{"twoMovesRingOnce", {{100, "move a"}, {110, "move b"}}, {"125 play rate_batch_chime.wav"}},
        FloorCase{"prayerHoldsTheRatesThreeSeconds",
                  {{0, "prayer"}, {100, "move a"}, {110, "move b"}},
                  {"0 play prayer_chime.wav", "300 play rate_batch_chime.wav"}},
        FloorCase{"prayerHoldsTheNewsThreeSeconds",
                  {{0, "prayer"}, {290, "news"}, {300, "news"}},
                  {"0 play prayer_chime.wav", "300 play news_chime.wav"}},
        FloorCase{"newsHoldsTheRatesTwoSeconds",
                  {{100, "move a"}, {110, "news"}},
                  {"110 play news_chime.wav", "310 play rate_chime.wav"}},
        FloorCase{"aSilencedNewsChimeHoldsNothingBack",
                  {{0, "prayer"}, {270, "move a"}, {290, "news"}},
                  {"0 play prayer_chime.wav", "300 play rate_chime.wav"}},
        FloorCase{
            "aMissingNewsChimeHoldsNothingBack", {{100, "move a"}, {110, "news"}}, {"125 play rate_chime.wav"}, true},
        FloorCase{"aNewsChimeThatFailsToStartHoldsNothingBack",
                  {{100, "move a"}, {110, "news"}},
                  {"125 play rate_chime.wav"},
                  false,
                  true},
        FloorCase{"theNewsCutsARateChime",
                  {{100, "move a"}, {200, "news"}},
                  {"125 play rate_chime.wav", "200 stop rate_chime.wav", "200 play news_chime.wav"}},
        FloorCase{"thePrayerCutsTheNewsAndKeepsPlaying",
                  {{100, "news"}, {150, "prayer"}, {200, "prayer"}},
                  {"100 play news_chime.wav", "150 stop news_chime.wav", "150 play prayer_chime.wav"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The gathering rung at t+0.25 plays. b, dropped by dropRates, stays silent at t+3. stopAll logs
// the stop of the chime still playing and discards c, so the ring at t+5 adds nothing.
TEST(SoundSchedule, DroppedMovesNeverRing) {
    FakeSoundPlayer player;
    SoundSchedule sounds(&player, [](std::string_view name) { return std::filesystem::path("/sounds") / name; });
    const Instant t = Instant::fromUnix(1000);
    sounds.gather({"a"}, t);
    sounds.ring(t + 0.25);
    sounds.gather({"b"}, t + 2);
    sounds.dropRates();
    sounds.ring(t + 3);
    sounds.gather({"c"}, t + 4);
    sounds.stopAll();
    sounds.ring(t + 5);
    EXPECT_THAT(player.log, ::testing::ElementsAre("play rate_chime.wav", "stop rate_chime.wav"));
}

// With a null player and a null path resolver, every call returns with no sound. prayerHasFloor
// still reports true 2.9 s after playPrayer.
TEST(SoundSchedule, WithoutAPlayerEveryChimeIsSilent) {
    SoundSchedule sounds(nullptr, nullptr);
    const Instant t = Instant::fromUnix(1000);
    sounds.gather({"a"}, t);
    sounds.playNews(t);
    sounds.playPrayer(t);
    sounds.ring(t + 5);
    sounds.stopAll();
    EXPECT_TRUE(sounds.prayerHasFloor(t + 2.9));
}

}  // namespace
}  // namespace qv
