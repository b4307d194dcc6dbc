#pragma once

// Screenshots of kit pieces in the four looks (fa and en, light and dark), and pixel probes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "WidgetCore/Language.h"

namespace qv::test {

struct Look {
    Language language;
    bool dark;
    std::string tag() const;  // "fa-light", "en-dark", …
};

std::vector<Look> looks();
Palette palette(bool dark);

// Sets the interface language of the faces, the palette and the direction for a look on a
// widget (top level), shows it at its size hint (or `size`) and processes pending events.
void dress(QWidget& widget, const Look& look, QSize size = {});
// The widget as an image at twice the pixel density.
QImage capture(QWidget& widget);
// Builds the widget for every look, dresses it and writes "<name>-<look>.png".
void shootAll(const std::string& name, const std::function<std::unique_ptr<QWidget>(const Look&)>& make,
              QSize size = {});
// Sets the faces' language (the kit's fonts follow it).
void useLanguage(Language language);

// Whether some pixel of `area` (logical coordinates of a capture at ratio 2) is close to
// `color` (each channel within `tolerance`).
bool hasColor(const QImage& image, const QRectF& area, const QColor& color, int tolerance = 40);
// Pixels of `area` that differ clearly from `background`.
int inkCount(const QImage& image, const QRectF& area, const QColor& background, int tolerance = 60);

}  // namespace qv::test
