/*
 * Plays the store's four chimes through a SoundPlayer and decides between them with two deadlines.
 * playPrayer sets prayerUntil_, and a news chime that started sets newsUntil_. ring lets gathered
 * rate moves sound only once both deadlines have passed. Starting a news or prayer chime first
 * stops the rate chimes.
 */
#include "Taldorix/Store/SoundSchedule.h"

#include "Platform/Sounds.h"

namespace qv {

SoundSchedule::SoundSchedule(SoundPlayer* player,
                             const std::function<std::filesystem::path(std::string_view)>& resource) {
    // Without a player or a resource lookup all four chimes stay null, and every later use checks
    // for null.
    if (!player || !resource) return;
    chime_ = player->load(resource(chime::rate));
    batchChime_ = player->load(resource(chime::rateBatch));
    newsChime_ = player->load(resource(chime::news));
    prayerChime_ = player->load(resource(chime::prayer));
}

SoundSchedule::~SoundSchedule() = default;

void SoundSchedule::gather(const std::vector<std::string>& assets, Instant at) { batch_.record(assets, at); }

void SoundSchedule::ringGathered(Instant date) {
    const int n = batch_.take(date);
    // The count from take picks the chime: 2 plays the batch chime, 1 the single chime, and any
    // other value plays nothing.
    Sound* sound = n == 2 ? batchChime_.get() : n == 1 ? chime_.get() : nullptr;
    if (sound) sound->play();
}

void SoundSchedule::stopRates() {
    if (chime_) chime_->stop();
    if (batchChime_) batchChime_->stop();
}

void SoundSchedule::dropRates() {
    batch_.clear();
    stopRates();
}

void SoundSchedule::playNews(Instant now) {
    if (now < prayerUntil_) return;
    stopRates();
    if (!newsChime_) return;
    newsChime_->stop();
    // newsUntil_ moves only when play reports that the chime started, so a chime that fails holds
    // nothing back.
    if (newsChime_->play()) newsUntil_ = now + newsFloor;
}

void SoundSchedule::playPrayer(Instant now) {
    prayerUntil_ = now + prayerFloor;
    stopRates();
    if (newsChime_) newsChime_->stop();
    if (prayerChime_) prayerChime_->play();
}

void SoundSchedule::stopAll() {
    batch_.clear();
    for (auto* sound : {&chime_, &batchChime_, &newsChime_, &prayerChime_}) {
        if (*sound) (*sound)->stop();
    }
}

}  // namespace qv
