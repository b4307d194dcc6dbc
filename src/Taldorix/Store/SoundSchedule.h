#pragma once

// The store's four chimes and which one has the floor: a prayer chime holds every other
// chime back for `prayerFloor` seconds, a news chime that started holds the rate chimes back
// for `newsFloor` seconds, and the moves gathered meanwhile ring at the first tick after, as
// one batch chime when they concern two assets or more.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Instant.h"
#include "WidgetCore/RateSoundBatch.h"

namespace qv {

class Sound;
class SoundPlayer;

class SoundSchedule {
public:
    static constexpr double prayerFloor = 3;
    static constexpr double newsFloor = 2;

    // Loads the chimes through `resource`; a chime that does not load stays silent for the
    // run, and without a player or resources every chime does.
    SoundSchedule(SoundPlayer* player, const std::function<std::filesystem::path(std::string_view)>& resource);
    ~SoundSchedule();
    SoundSchedule(const SoundSchedule&) = delete;
    SoundSchedule& operator=(const SoundSchedule&) = delete;

    // Moves gathered for the next rate chime.
    void gather(const std::vector<std::string>& assets, Instant at);
    // The tick's chime: what gathered rings once no prayer or news chime has the floor.
    void ring(Instant date) {
        if (date < prayerUntil_ || date < newsUntil_) return;
        ringGathered(date);
    }
    // Drops what gathered and cuts a rate chime that is playing.
    void dropRates();
    // The news chime, unless a prayer chime has the floor; a rate chime is cut.
    void playNews(Instant now);
    // The prayer chime (not restarted while it plays); every other chime is cut and waits.
    void playPrayer(Instant now);
    // When what gathered rings, as things stand; never while nothing gathered.
    Instant nextRing() const {
        return batch_.assets.empty() ? distantFuture : std::max({batch_.due, prayerUntil_, newsUntil_});
    }
    // Whether a prayer chime still has the floor: the news popup waits meanwhile.
    bool prayerHasFloor(Instant date) const { return date < prayerUntil_; }
    Instant prayerFloorEnd() const { return prayerUntil_; }
    // Shutdown: nothing gathered, every chime stopped.
    void stopAll();

private:
    void ringGathered(Instant date);
    void stopRates();

    std::shared_ptr<Sound> chime_;
    std::shared_ptr<Sound> batchChime_;
    std::shared_ptr<Sound> newsChime_;
    std::shared_ptr<Sound> prayerChime_;
    RateSoundBatch batch_;
    Instant prayerUntil_ = distantPast;
    Instant newsUntil_ = distantPast;
};

}  // namespace qv
