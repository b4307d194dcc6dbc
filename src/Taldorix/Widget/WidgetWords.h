#pragma once

// The floating widget's texts in both languages, looked up by key.

#include <QString>

#include "WidgetCore/Language.h"

namespace qv {

enum class WidgetWord {
    productName,
    updating,
    connected,
    disconnected,
    dragHint,
    dragLocked,
    priceHistory,
    marketWebsite,
    calendarNotes,
    converter,
    hide,
    settings,
    fresh,
    delayed,
    copyPrice,
    historyChart,
    sharePrice,
    shareCopied,
    update,
    checking,
    count
};

// Persian cleaned of the Arabic forms of he, English as written.
QString widgetText(Language language, WidgetWord key);

}  // namespace qv
