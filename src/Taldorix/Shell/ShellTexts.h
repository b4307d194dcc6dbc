#pragma once

// Texts of the window coordinator and the two desktop panels, in both languages.

#include <string>

#include "WidgetCore/Language.h"

namespace qv::ShellTexts {

enum class Key {
    settingsTitle,
    calendarTitleAtCreation,
    calendarTitle,  // once the windows are configured
    converterTitle,
    widgetAccessibleName,
    calendarWidgetAccessibleName,
};

std::string text(Key key, Language language);

}  // namespace qv::ShellTexts
