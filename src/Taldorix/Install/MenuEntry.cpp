/*
 * Builds and writes the desktop menu entry for an installed bundle. folder() finds the
 * applications folder under the XDG data home, file() names the entry after the autostart entry's
 * id, contents() assembles the entry text around the bundle's icon and program, and write() hands
 * that text to PrivateFiles.
 */
#include "Taldorix/Install/MenuEntry.h"

#include "Platform/DesktopEntry.h"
#include "Platform/LoginItem.h"
#include "WidgetCore/PrivateFiles.h"
#include "WidgetCore/XdgPaths.h"

namespace qv::MenuEntry {
namespace fs = std::filesystem;

std::optional<fs::path> folder() {
    auto data = xdg::dataHome();
    // No data home gives no folder, and the installer then writes no entry.
    if (!data) return std::nullopt;
    return *data / "applications";
}

fs::path file(const fs::path& folder) {
    // Named like the autostart entry, as desktops expect of one application.
    return folder / (AutostartEntry::Options{}.id + ".desktop");
}

std::string contents(const fs::path& bundle, const fs::path& program) {
    // The icon lies inside the bundle, so a later installation's copy supplies it at the same
    // path.
    const fs::path icon = bundle / "Contents" / "Resources" / "icons" / "chart.line.uptrend.xyaxis.svg";
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + desktopEntry::escapeValue(AutostartEntry::Options{}.name) + "\n";
    // Exec gets the program as a one-element argument list through execValue, not the plain value
    // escaping.
    text += "Exec=" + desktopEntry::execValue({program.string()}) + "\n";
    text += "Icon=" + desktopEntry::escapeValue(icon.string()) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Office;Finance;\n";
    return text;
}

void write(const fs::path& folder, const fs::path& bundle, const fs::path& program) {
    PrivateFiles::write(contents(bundle, program), file(folder));
}

}  // namespace qv::MenuEntry
