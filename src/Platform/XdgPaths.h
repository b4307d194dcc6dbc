#pragma once

// The user's base folders of the XDG Base Directory rules: an environment value counts
// only when it is an absolute path; otherwise the documented default under the home folder.

#include <filesystem>

namespace qv::xdg {

// $HOME, else the home folder of the password database.
std::filesystem::path home();
// $XDG_CONFIG_HOME, default ~/.config.
std::filesystem::path configHome();
// $XDG_DATA_HOME, default ~/.local/share.
std::filesystem::path dataHome();

}  // namespace qv::xdg
