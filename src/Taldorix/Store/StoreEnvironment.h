#pragma once

// The outside world of the store: the platform layers and hooks it calls. `system()` gives
// the real ones of this process; tests build their own with fakes and a temporary folder.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Asset.h"

namespace qv {

class Clock;
class LoginItemService;
class Notifications;
class PricePipeline;
class Reachability;
class SoundPlayer;
class UpdateManager;
class UserDefaults;

namespace market {
class MarketAPI;
}

struct StoreEnvironment {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<SoundPlayer> sounds;
    std::shared_ptr<Notifications> notifications;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<Reachability> network;
    std::shared_ptr<LoginItemService> loginItem;
    // Absent: a new update manager on `clock`.
    std::shared_ptr<UpdateManager> updater;
    // Absent: a pipeline that does nothing.
    std::shared_ptr<PricePipeline> pipeline;

    // The application folder ("settings.json", "news-seen.json", notes, prayer state, the
    // live-evidence marker and file).
    std::filesystem::path folder;
    // The widget snapshot file (absent: nothing is ever published) and how the widget
    // program is told to reload.
    std::optional<std::filesystem::path> snapshotFile;
    std::function<void()> reloadWidgets;

    std::vector<Asset> catalog;
    // The file of a bundled resource (the chimes).
    std::function<std::filesystem::path(std::string_view)> resource;
    // Creates the market client; throws its identity error.
    std::function<std::unique_ptr<market::MarketAPI>()> makeMarketAPI;
    // Hooks of the shell: re-place and retitle the windows after a save; register the
    // bundled fonts once per process; put text on the clipboard.
    std::function<void()> configureWindows;
    std::function<void()> registerFonts;
    std::function<void(const std::string&)> copyText;
    // Whether the desktop asks for reduced motion (the popups neither slide nor fade);
    // absent: never.
    std::function<bool()> reduceMotion;

    // The real layers of this process. Needs a QGuiApplication for fonts and the clipboard.
    static StoreEnvironment system();
};

}  // namespace qv
