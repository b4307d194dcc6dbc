#pragma once

// What the registration box of the Settings window shows for a registration state: the status
// line with its symbol (a spinner while registering), and the refresh button (none while the
// bundle has no widgets; disabled while registering). Texts exactly as written, not cleaned.

#include <string>

#include "Taldorix/Registration/NativeWidgetInstallation.h"
#include "WidgetCore/Language.h"

namespace qv {

struct SystemWidgetSetup {
    std::string status;
    std::string symbol;  // empty: a small spinner instead
    bool refreshShown = false;
    bool refreshEnabled = false;
    std::string refresh;

    static SystemWidgetSetup make(NativeWidgetInstallation::State state, Language language);
};

}  // namespace qv
