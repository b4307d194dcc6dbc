#pragma once

// Small fixtures for the widget's tests and benchmark.

#include <optional>
#include <string>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Widget/RateCardModel.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Preferences.h"

namespace qv::widgettest {

// 14:20 Tehran time on 25 November 2025.
Instant testNow();
// The light palette of the default settings, with a fixed accent.
Palette palette(const Preferences& p = Preferences(), bool dark = false);
Preferences settings(const std::string& language = "en", bool compact = false);
// A fresh quote observed a minute before testNow().
Rate fresh(const std::string& id, std::optional<double> price, std::optional<double> change = 1.5);
// A live, interactive card of `id` with a fresh quote of 60,000 moving up at full strength.
RateCardInput card(const std::string& id = "usd-irt", const Preferences& p = settings());

}  // namespace qv::widgettest
