#pragma once

#include <string_view>

#include <QColor>
#include <QRectF>

class QPainter;

namespace qv::SymbolImages {

// The weights the symbols are drawn in (the stroke of the line icons follows them).
enum class Weight { light, regular, medium, semibold };

// True when the bundle has the icon "icons/<name>.svg" for a symbol name ("checkmark.circle").
bool exists(std::string_view name);
// Draws the symbol `size` points high (and wide), centred in `frame`, in `color` (its alpha
// included). An unknown name draws nothing. Any thread may draw.
void paint(QPainter& painter, const QRectF& frame, std::string_view name, double size, const QColor& color,
           Weight weight = Weight::regular);

}  // namespace qv::SymbolImages
