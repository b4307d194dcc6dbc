// Runs the reminder tests on their own desktop with a notification service. dunst reads its
// settings from a folder of this run: its menu of a notification's actions picks the
// silence action, as the user would.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Desktop/Desktop.h"
#include "Support/TempFolder.h"

int main(int argc, char** argv) {
    qv::testsupport::TempFolder config;
    const auto folder = config.path() / "dunst";
    std::filesystem::create_directories(folder);
    // The menu dunst opens for a notification's actions: it picks the silence action.
    const auto pick = folder / "pick-silence";
    std::ofstream(pick) << "#!/bin/sh\ntee \"$0.in\" | grep -m1 -i -e 'Stop reminders' -e SILENCE_NOTE\n";
    std::filesystem::permissions(pick, std::filesystem::perms::owner_all);
    std::ofstream(folder / "dunstrc") << "[global]\n"
                                          "    dmenu = " << pick.string() << "\n"
                                          "[reminder]\n"
                                          "    appname = Quillaven\n"
                                          "    timeout = 0\n";
    // The fixture gives its programs a configuration folder of their own; dunst also looks here.
    setenv("XDG_CONFIG_DIRS", config.path().c_str(), 1);
    return qv::test::runDesktopTests(argc, argv, {.notifications = true});
}
