#pragma once

// The prayer state a store read, observed at the next day's first prayer time: a state read
// whole chimes and is written back with that prayer played today; any other state keeps the
// chime off and the file as it was.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "Store/StoreSupport.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv::testsupport {

// `played`: what the file's text should read as; none when it should fail whole.
inline void expectPrayerStateReadAs(StoreHarness& h, const std::string& text,
                                    std::optional<std::map<std::string, std::string>> played) {
    PrivateFiles::write(text, h.prayerStateFile());
    auto& store = h.make();
    const auto prayers = prayersOfNextDay(h.clock->now());
    ASSERT_FALSE(prayers.empty());

    store.calendarTick(prayers[0].at + 1);

    EXPECT_EQ(h.sounds->plays("prayer_chime.wav"), played ? 1 : 0);
    if (!played) {
        EXPECT_EQ(slurp(h.prayerStateFile()), text);
        return;
    }
    (*played)[prayers[0].name] = IranianCalendar::key(prayers[0].at);
    EXPECT_EQ(json::parse(slurp(h.prayerStateFile())), json::Json(*played));
}

}  // namespace qv::testsupport
