/*
 * Shrinks the frame by the inset on every edge and draws the bundled artwork "ui-scale" there in
 * the given colour.
 */
#include "NativeWidgetsUI/Kit/AntiqueScaleIcon.h"

#include "NativeWidgetsUI/Kit/BundledArtwork.h"

namespace qv::AntiqueScaleIcon {

void paint(QPainter& painter, const QRectF& frame, const QColor& color, double, double inset) {
    BundledArtwork::paint(painter, frame.adjusted(inset, inset, -inset, -inset), "ui-scale", true, color);
}

}  // namespace qv::AntiqueScaleIcon
