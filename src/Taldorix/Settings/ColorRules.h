#pragma once

// The rules behind the Appearance and widgets pages, apart from any widget: colour texts and
// the hue-saturation-brightness editor, theme choice, the widget placement number, the widget
// previews' frames and when an update check may start.

#include <optional>
#include <string>
#include <string_view>

#include <QColor>
#include <QSizeF>

#include "Taldorix/Updater/UpdatePhase.h"

namespace qv {

struct Preferences;

namespace settings {

// A colour of the editor: each part 0 to 1.
struct Hsb {
    double hue = 0.66;
    double saturation = 0.55;
    double brightness = 0.9;
    bool operator==(const Hsb&) const = default;
};

// The colour a text stands for: "#" trimmed from both ends, the rest read as one base-16
// number, its low 24 bits as red, green and blue; black when it does not read.
QColor colorFromHex(std::string_view text);
// "#RRGGBB", upper case, each part × 255 rounded half away from zero.
std::string hexOf(const QColor& color);
// The editor's colour as text (what commit writes).
std::string hexOf(const Hsb& hsb);
// The standard split of a colour; greys (and black) have hue 0.
Hsb hsbOf(const QColor& color);
// What the editor shows for a colour text: nothing when the text is not a valid colour (the
// editor keeps its state); the fallback's colour when the text is empty.
std::optional<Hsb> synchronize(std::string_view value, std::string_view fallback);
// A click or drag at (x, y) in an area of w × h, kept inside it.
Hsb areaPoint(double x, double y, double width, double height, double hue);

// Choosing a theme clears the three custom colours.
void chooseTheme(Preferences& draft, const std::string& id);

// The placement picker: 0 floating, 1 always on top, 2 desktop top right, 3 bottom right.
int placement(const Preferences& draft);
void setPlacement(Preferences& draft, int selection);

// A widget preview's frame: "small" 158 × 158, "large" 338 × 354, else 338 × 158.
QSizeF widgetPreviewFrame(std::string_view size);

// The check button waits while a check, download, verification or installation runs.
bool checkEnabled(UpdatePhase phase);

}  // namespace settings
}  // namespace qv
