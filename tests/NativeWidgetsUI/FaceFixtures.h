#pragma once

#include <string>
#include <vector>

#include "WidgetCore/Instant.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv::test {

// 14:20 Tehran time on Tuesday 4 Azar 1404 (25 November 2025).
Instant faceDate();
// A snapshot of six watched assets, all fresh at faceDate() except "bitcoin" (stale), with
// trails, and reminders on faceDate()'s day: `reminders` of them, the first silent, the
// second completed, the third with a long outside title.
WidgetSnapshot faceSnapshot(const std::string& language, std::size_t reminders = 3);
WidgetReminder reminder(const std::string& id, Instant day, int hour, int minute, const std::string& title = "Call");
Rate quote(const std::string& id, double price, Instant observed, bool stale = false);

}  // namespace qv::test
