#pragma once

#include "WidgetCore/Theme.h"

namespace qv {

struct Preferences;

// Design rules of the system widgets.
namespace NativeWidgetDesign {

// Cards a widget can show: 4 in the small family, 6 otherwise.
int capacity(bool small);
// The theme of the settings; "system" is the built-in pair of the system widgets.
Theme theme(const Preferences& preferences, bool dark);
// The built-in "system" theme of the system widgets.
const Theme& systemTheme(bool dark);

}  // namespace NativeWidgetDesign
}  // namespace qv
