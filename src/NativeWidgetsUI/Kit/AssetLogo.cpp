/*
 * Paints an asset logo: a faint rounded plate in the accent, then either the asset's bundled
 * artwork inset by 2 or a generic symbol in the accent, all between a save and a restore so the
 * antialiasing hint stays local.
 */
#include "NativeWidgetsUI/Kit/AssetLogo.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/BundledArtwork.h"
#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "WidgetCore/AssetArtwork.h"

namespace qv::AssetLogo {

void paint(QPainter& painter, const QRectF& frame, std::string_view id, const QColor& accent) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(frame, 5, 5);
    painter.fillPath(plate, Colors::withOpacity(accent, 0.06));
    if (const auto name = AssetArtwork::artworkName(id)) {
        BundledArtwork::paint(painter, frame.adjusted(2, 2, -2, -2), *name, false);
    } else {
        // The symbol at its usual text size, smaller in a small frame.
        const double side = std::min({frame.width(), frame.height()}) * 0.6;
        // A 20×30 frame gives 12, and a 40×40 frame gives 24, which is capped at 17.
        SymbolImages::paint(painter, frame, "circle.grid.2x2", std::min(side, 17.0), accent);
    }
    painter.restore();
}

}  // namespace qv::AssetLogo
