#pragma once

// The calendar's prayer chime: each of the day's prayer times of the chosen city chimes once
// a day, also across restarts, because the day is written to the prayer state file
// ("prayer-state-v1.json": prayer name to day key) before the chime. A state file that cannot
// be read or written keeps the chime off for the rest of the run rather than risk chiming twice.

#include <QObject>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

#include "WidgetCore/Instant.h"
#include "WidgetCore/PrayerTimes.h"

namespace qv {

struct Preferences;

class PrayerChime : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t stateLimit = 4096;  // bytes read of the state file

    explicit PrayerChime(const std::filesystem::path& folder, QObject* parent = nullptr);
    ~PrayerChime() override;

    // Reads the state file; a missing one is an empty state.
    void load();
    // The calendar's once-a-second step: a due prayer time, while the prayer sound is on,
    // is recorded, then announced.
    void step(Instant date, const Preferences& p);

signals:
    // A prayer time has come: the chime plays and the banner shows.
    void chimed(const PrayerMoment& moment);

private:
    std::filesystem::path url_;
    std::map<std::string, std::string> played_;
    bool off_ = false;  // the state file could not be read or written
};

}  // namespace qv
