#pragma once

// The shell's texts: launch, tray menu, single instance, installation. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Shell : std::uint16_t {
    // Launch.
    previousStillRunning,
    closePreviousAndRetry,
    ok,
    handedOver,
    noAnswer,
    lockFailed,
    linkRefused,
    startFailed,
    dataFolderReadOnly,
    // The tray menu.
    settingsCommand,
    desktopWidgets,
    refresh,
    calendar,
    settings,
    showFloating,
    calendarWidget,
    rateRowTooltip,
    toman,
    noDollar,
    hide,
    resetPosition,
    converter,
    checkUpdates,
    quit,
    poweredBy,
    connected,
    disconnected,
    connectedTooltip,
    reconnecting,
    count
};

Entry entry(Shell key);

}  // namespace qv::Texts
