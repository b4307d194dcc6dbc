#pragma once

// The one place that says what each window shows: the launch code fills the coordinator's
// WindowContent here. A window's own code supplies the factory; this file only wires it.

#include <functional>

#include "Taldorix/Shell/WindowCoordinator.h"

namespace qv {

class AppStore;
class NativeWidgetInstallation;

// The coordinator is made after its content (it takes the factories), so factories reach it
// through this accessor, which is valid once the program has made it.
using CoordinatorAccess = std::function<WindowCoordinator&()>;

// The desktop widgets' registration shown by Settings (none: the page says there is none).
using RegistrationAccess = std::function<NativeWidgetInstallation*()>;

WindowContent windowFactories(AppStore& store, CoordinatorAccess coordinator, RegistrationAccess registration = {});

}  // namespace qv
