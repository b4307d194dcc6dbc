#pragma once

// The user's folders by the XDG Base Directory rules: an environment value counts only when
// it is an absolute path; otherwise the documented default under the home folder ($HOME when
// absolute, else the user database entry of the real user id). Both programs resolve their
// folders here, so they always agree.

#include <filesystem>
#include <optional>

namespace qv::xdg {

std::optional<std::filesystem::path> home();
// $XDG_CONFIG_HOME, default ~/.config; nullopt without a home folder.
std::optional<std::filesystem::path> configHome();
// $XDG_DATA_HOME, default ~/.local/share; nullopt without a home folder.
std::optional<std::filesystem::path> dataHome();

}  // namespace qv::xdg
