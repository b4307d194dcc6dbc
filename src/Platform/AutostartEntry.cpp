/*
 * Keeps one login-autostart desktop entry for a given command in the XDG autostart folder. The
 * constructor settles the folder, `contents()` renders the entry, and `status`, `registerItem` and
 * `unregisterItem` each read or write the single file named by `file()`. An entry counts as ours
 * only when its Exec line parses back to exactly the configured command. So a file with the same
 * name but another command reports notRegistered and is never deleted. `readEntry` is shared by
 * the readers and tells an absent file apart from one that cannot be read.
 */
#include "Platform/LoginItem.h"

#include <cerrno>

#include <unistd.h>

#include "Platform/DesktopEntry.h"
#include "WidgetCore/XdgPaths.h"
#include "WidgetCore/Errors.h"
#include "WidgetCore/PrivateFiles.h"

namespace qv {

// Returns a fixed name for each status; the trailing "?" covers values the switch does not name.
const char* toString(LoginItemStatus status) {
    switch (status) {
    case LoginItemStatus::notRegistered: return "notRegistered";
    case LoginItemStatus::enabled: return "enabled";
    case LoginItemStatus::requiresApproval: return "requiresApproval";
    case LoginItemStatus::notFound: return "notFound";
    }
    return "?";
}

// Without a given folder it becomes <config home>/autostart; if the config home is unknown the
// folder stays empty, which `status`, `registerItem` and `unregisterItem` all treat as having no
// home folder.
AutostartEntry::AutostartEntry(Options options) : options_(std::move(options)) {
    if (options_.folder.empty()) {
        if (auto config = xdg::configHome()) options_.folder = *config / "autostart";
    }
}

// Example: id "foo" in folder F gives F/foo.desktop.
std::filesystem::path AutostartEntry::file() const { return options_.folder / (options_.id + ".desktop"); }

// Name is escaped as a string value and Exec goes through `execValue`, so `execArguments` in
// `readEntry` gets the same argument vector back.
std::string AutostartEntry::contents() const {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + desktopEntry::escapeValue(options_.name) + "\n";
    text += "Exec=" + desktopEntry::execValue(options_.command) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

namespace {

// ours: Exec reads back as exactly this command. turnedOff: the entry is hidden or its GNOME
// autostart key is false.
struct Reading {
    bool ours = false;
    bool turnedOff = false;
};

// Absent when nothing is there; throws when something is there that cannot be read.
std::optional<Reading> readEntry(const std::filesystem::path& file, const std::vector<std::string>& command) {
    // An empty result means no file; a read error throws out of here.
    auto text = PrivateFiles::read(file, AutostartEntry::sizeLimit);
    if (!text) return std::nullopt;
    const auto keys = desktopEntry::readGroup(*text);
    Reading reading;
    if (auto exec = keys.find("Exec"); exec != keys.end()) {
        auto arguments = desktopEntry::execArguments(exec->second);
        // An Exec that does not parse (broken quoting, a field code) counts as not ours, as does
        // any difference in an argument or their number.
        reading.ours = arguments && *arguments == command;
    }
    auto isTrue = [&](const char* key) {
        auto it = keys.find(key);
        return it != keys.end() && it->second == "true";
    };
    auto isFalse = [&](const char* key) {
        auto it = keys.find(key);
        return it != keys.end() && it->second == "false";
    };
    // Only the exact texts "true" and "false" count; any other value leaves the entry on.
    reading.turnedOff = isTrue("Hidden") || isFalse("X-GNOME-Autostart-enabled");
    return reading;
}

}  // namespace

LoginItemStatus AutostartEntry::status() const {
    if (options_.folder.empty()) return LoginItemStatus::notFound;  // no home folder
    std::optional<Reading> reading;
    // A file that is there but cannot be read reports notFound instead of throwing.
    try {
        reading = readEntry(file(), options_.command);
    } catch (const Error&) {
        return LoginItemStatus::notFound;
    }
    if (!reading || !reading->ours) return LoginItemStatus::notRegistered;
    // An entry of ours that the desktop has switched off is reported as requiresApproval.
    return reading->turnedOff ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
}

void AutostartEntry::registerItem() {
    // Both checks come before writing, so nothing is written without a home folder or with a
    // relative or empty command.
    if (options_.folder.empty()) throw fileError(fileCode::writeUnknown, "no home folder for the autostart entry");
    if (options_.command.empty() || !std::filesystem::path(options_.command.front()).is_absolute())
        throw fileError(fileCode::writeUnknown, "autostart entry without an absolute program path");
    PrivateFiles::write(contents(), file());
}

void AutostartEntry::unregisterItem() {
    if (options_.folder.empty()) return;
    // Unlike in `status`, a read error propagates to the caller here.
    auto reading = readEntry(file(), options_.command);
    // A foreign entry under the same file name is left in place.
    if (!reading || !reading->ours) return;
    // ENOENT is tolerated, since the file may vanish between reading and unlinking.
    if (::unlink(file().c_str()) != 0 && errno != ENOENT) throw posixError(errno, file().string());
}

}  // namespace qv
