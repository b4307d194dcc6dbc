/*
 * usableScreen returns popupScreen's result unless the full-screen test, when set, refuses that
 * screen.
 */
#include "Taldorix/Popups/PopupDesktop.h"

namespace qv {

std::optional<PopupScreen> PopupDesktop::usableScreen() const {
    auto screen = popupScreen ? popupScreen() : std::nullopt;
    if (!screen) return std::nullopt;
    if (frontmostIsFullscreen && frontmostIsFullscreen(*screen)) return std::nullopt;
    return screen;
}

}  // namespace qv
